# make       build build/quilven (the packages the build needs must be there:
#            make run installs them)
# make run   install what running needs, build, run the program on a bundled image
# make test  install what the tests need, build (the page too), run every test, then
#            test-tsan and test-asan
# make test-tsan  the tests of what threads share, built with ThreadSanitizer:
#            the timer (its thread and the program's share a flag) and the
#            displays' hand-off (a display's thread takes the screen and
#            pushes keys while the program's thread runs), and the window's
#            and the terminal display's tests with the program itself built so
# make test-asan  every test again, the program and the tests built with
#            AddressSanitizer (leak checks on) and UndefinedBehaviorSanitizer
# make fuzz  the loader under libFuzzer for FUZZ_SECONDS (default 600) from the
#            samples and the test layouts; what crashes it lands in fuzz/crashes;
#            then standard input's terminal parser for KEY_FUZZ_RUNS inputs
#            (default 10 million) from fuzz/key_seeds, crashes in fuzz/key_crashes
# make bench install what the benchmarks need, build, run them
# make web   install Debian's emscripten, build the page into build/web/
# make web-serve  make web, then serve build/web/ on 127.0.0.1

BUILD ?= build
TSAN_BUILD ?= build-tsan
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
KEY_FUZZ_RUNS ?= 10000000
JOBS ?= $(shell nproc)
SAMPLE ?= samples/astronaut.bmp

# Debian packages: what building and running need, then what the tests and
# the benchmarks add.
RUN_PACKAGES = cmake g++ make pkg-config libsdl2-dev console-setup-linux
TEST_PACKAGES = $(RUN_PACKAGES) $(WEB_PACKAGES) libgtest-dev libpng-dev xvfb xdotool x11-apps x11-utils evilwm tmux \
                imagemagick python3-pil python3-numpy chromium chromium-driver python3-selenium
BENCH_PACKAGES = $(RUN_PACKAGES) libbenchmark-dev libsdl2-gfx-dev libpixman-1-dev libopencv-core-dev \
                 libopencv-imgproc-dev gnuplot-nox \
                 python3-pil
FUZZ_PACKAGES = $(RUN_PACKAGES) clang libgtest-dev libpng-dev

WEB_BUILD ?= build-wasm
WEB_PORT ?= 8016
# Debian's emscripten; its optimiser needs Debian's acorn, which the
# machine's node finds only through NODE_PATH.
WEB_PACKAGES = cmake make emscripten node-acorn python3 console-setup-linux
WEB_ENV = NODE_PATH=/usr/share/nodejs EM_FROZEN_CACHE=1

SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: build run test test-tsan test-asan fuzz bench clean run-deps test-deps bench-deps fuzz-deps \
        web web-serve web-deps

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# Install the packages of $(1) that are missing.
define install
	@missing=$$(for p in $(1); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing:" $$missing; \
	    $(SUDO) apt-get update -qq && \
	    DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi
endef

run-deps: ; $(call install,$(RUN_PACKAGES))
test-deps: ; $(call install,$(TEST_PACKAGES))
bench-deps: ; $(call install,$(BENCH_PACKAGES))
fuzz-deps: ; $(call install,$(FUZZ_PACKAGES))
web-deps: ; $(call install,$(WEB_PACKAGES))

# quilven ends with status 1 after ESC, which is no error here; a failure
# it has reported (status 2), a crash or a signal is.
run: run-deps
	$(MAKE) build
	@$(BUILD)/quilven $(SAMPLE); status=$$?; [ $$status -le 1 ]

test: test-deps
	$(MAKE) build
	$(MAKE) web
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) test-tsan
	$(MAKE) test-asan

test-tsan: test-deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-fsanitize=thread \
	    -DQUILVEN_BENCH=OFF >/dev/null
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target frame_timer_test scanout_test window_test \
	    terminal_display_test quilven
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/tests/frame_timer_test
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/tests/scanout_test
	TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/tests/tsan.supp" $(TSAN_BUILD)/tests/window_test
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/tests/terminal_display_test

# The tests labelled no-asan cannot run under it: an address-space limit
# (ASan reserves terabytes) and an allocator preloaded before its own. The
# window draws without OpenGL here: Mesa's driver, unloaded before the leak
# check, would leave leaks that no suppression can name. g++ 12 with the
# sanitizers warns that std::regex's own states may be used uninitialized (a
# false alarm inside libstdc++), so that warning is off in this build only.
ASAN_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
test-asan: test-deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_CXX_FLAGS="$(ASAN_FLAGS) -Wno-maybe-uninitialized" \
	    -DQUILVEN_BENCH=OFF >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    ctest --output-on-failure -j $(JOBS) -LE no-asan

# Seeds: the samples and the layouts of the loader's tests (written by a
# tool of the test build); the corpus grows in $(FUZZ_BUILD)/corpus.
fuzz: fuzz-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target write_seeds
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_CXX_FLAGS="$(ASAN_FLAGS)" -DQUILVEN_FUZZ=ON -DBUILD_TESTING=OFF -DQUILVEN_BENCH=OFF >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target bmp_loader_fuzz terminal_keys_fuzz
	mkdir -p $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/seeds $(FUZZ_BUILD)/key_corpus
	$(BUILD)/fuzz/write_seeds $(FUZZ_BUILD)/seeds
	cp samples/*.bmp $(FUZZ_BUILD)/seeds/
	$(FUZZ_BUILD)/fuzz/bmp_loader_fuzz -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=fuzz/crashes/ \
	    -print_final_stats=1 $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/seeds
	$(FUZZ_BUILD)/fuzz/terminal_keys_fuzz -runs=$(KEY_FUZZ_RUNS) -max_len=512 -artifact_prefix=fuzz/key_crashes/ \
	    -print_final_stats=1 $(FUZZ_BUILD)/key_corpus fuzz/key_seeds

# The tables go to the console; the CSV files and the chart to $(BUILD)/bench.
# Each figure is the median of three runs; Pillow's peer runs on Debian's
# python, which has python3-pil.
bench: bench-deps
	$(MAKE) build
	$(BUILD)/quilven-bench --sample=$(SAMPLE) --python=/usr/bin/python3 --out=$(BUILD)/bench \
	    --benchmark_repetitions=3 --benchmark_display_aggregates_only=true
	gnuplot -e "results='$(BUILD)/bench/results.csv'; chart='$(BUILD)/bench/chart.png'" bench/chart.gp
	@echo "Chart: $(BUILD)/bench/chart.png"

# The page: index.html, page.js, quilven.js, quilven.wasm and quilven.data
# (the samples) in build/web/.
web: web-deps
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	    -DQUILVEN_BENCH=OFF >/dev/null
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	rm -rf $(BUILD)/web && mkdir -p $(BUILD) && cp -r $(WEB_BUILD)/web $(BUILD)/web

web-serve: web
	@echo "quilven: open http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C ends the server)"
	cd $(BUILD)/web && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

clean:
	rm -rf $(BUILD) $(TSAN_BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
