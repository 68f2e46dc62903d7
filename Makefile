# make       build build/quilven (the packages the build needs must be there:
#            make run installs them)
# make run   install what running needs, build, run the program on a bundled image
# make test  install what the tests need, build (the page and the Debian
#            package too), run every test, then test-tsan, test-asan and the
#            package's test (installed, run, purged); the last line sums up
# make test-tsan  the tests of what threads share, built with ThreadSanitizer:
#            the timer (its thread and the program's share a flag) and the
#            displays' hand-off (a display's thread takes the screen and
#            pushes keys while the program's thread runs), and the window's,
#            the terminal display's, the precision view's window tests (its
#            overlay made on the window's thread) and the recordings' tests (a
#            display's thread queues pictures for a recording's own) with the
#            program itself built so
#            (but the one of ending by signals: the sanitizer's runtime
#            defers a signal to its own safe points, which on a busy machine
#            left a SIGHUP undelivered for a minute; the normal and the
#            AddressSanitizer builds run it)
# make test-asan  every test again, the program and the tests built with
#            AddressSanitizer (leak checks on) and UndefinedBehaviorSanitizer
#            (JUNIT=FILE: CTest's JUnit file of the run there)
# make fuzz  the loader under libFuzzer for FUZZ_SECONDS (default 600) from the
#            samples and the test layouts; what crashes it lands in fuzz/crashes;
#            then standard input's terminal parser for KEY_FUZZ_RUNS inputs
#            (default 10 million) from fuzz/key_seeds, crashes in fuzz/key_crashes;
#            then the decoding of other pictures for PICTURE_FUZZ_RUNS inputs
#            (default 10 million) from fuzz/picture_seeds, in PICTURE_FUZZ_JOBS
#            processes (default 4), crashes in fuzz/picture_crashes
# make bench install what the benchmarks need, build them, run them (the
#            results and the chart in bench-results/)
# make docs-gif  README's tour, docs/tour.gif: quilven records its own
#            tour, headless, from a key script (tools/tour_keys.sh)
# make web   install Debian's emscripten, build the page into build/web/
#            (libimagequant and giflib from Debian's source packages,
#            unpacked by tools/debian_source.sh)
# make web-tests  the kernels' suites built for node in the page build, into
#            build/page-tests/ (make test runs them)
# make web-serve  make web, then serve build/web/ on 127.0.0.1
# make install  build (the page too) and install into $(DESTDIR)$(PREFIX)
#            (default /usr/local): the program, samples, page, man page,
#            desktop entry, icon, AppStream metadata, licence notes
# make deb   the same installed into /usr as a Debian package, quilven_*.deb
#            here (CPack), checked by lintian

# No "Entering/Leaving directory" lines, from this make's recursive calls nor
# from the makefiles CMake generates (cmake --build runs them under this
# make, which hands its flags down through the environment).
MAKEFLAGS += --no-print-directory

BUILD ?= build
TSAN_BUILD ?= build-tsan
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
INSTALL_BUILD ?= build-install
DEB_BUILD ?= build-deb
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 600
KEY_FUZZ_RUNS ?= 10000000
PICTURE_FUZZ_RUNS ?= 10000000
PICTURE_FUZZ_JOBS ?= 4
JOBS ?= $(shell nproc)
SAMPLE ?= samples/astronaut.bmp

# Debian packages: what building and running need, then what the tests and
# the benchmarks add.
RUN_PACKAGES = cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libtiff-dev libgif-dev libimagequant-dev libstb-dev \
               libwayland-dev zlib1g-dev console-setup-linux
TEST_PACKAGES = $(RUN_PACKAGES) $(WEB_PACKAGES) $(PACKAGE_TEST_PACKAGES) libgtest-dev libpng-dev libgmp-dev libmpfr-dev xvfb xdotool x11-apps x11-utils evilwm weston tmux \
                imagemagick python3-pil python3-numpy chromium chromium-driver python3-selenium
BENCH_PACKAGES = $(RUN_PACKAGES) libbenchmark-dev libsdl2-gfx-dev libpixman-1-dev libopencv-core-dev \
                 libopencv-imgproc-dev gnuplot-nox \
                 python3-pil
FUZZ_PACKAGES = $(RUN_PACKAGES) clang libgtest-dev libpng-dev
# make install makes the man page and the icon; make deb packs and checks;
# make test installs the package and checks what it installed.
INSTALL_PACKAGES = $(RUN_PACKAGES) $(WEB_PACKAGES) help2man imagemagick gzip
DEB_PACKAGES = $(INSTALL_PACKAGES) dpkg-dev lintian
PACKAGE_TEST_PACKAGES = $(DEB_PACKAGES) desktop-file-utils appstream man-db

WEB_BUILD ?= build-wasm
WEB_PORT ?= 8016
# Debian's emscripten; its optimiser needs Debian's acorn, which the
# machine's node finds only through NODE_PATH.
WEB_PACKAGES = cmake make emscripten nodejs node-acorn python3 console-setup-linux libstb-dev dpkg-dev
# The page's libimagequant and giflib are built from Debian's source
# packages, unpacked here (tools/debian_source.sh).
WEB_CONFIG = -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DQUILVEN_BENCH=OFF \
             -DQUILVEN_IMAGEQUANT_SOURCE=$(CURDIR)/$(WEB_BUILD)/libimagequant \
             -DQUILVEN_GIFLIB_SOURCE=$(CURDIR)/$(WEB_BUILD)/giflib
WEB_ENV = NODE_PATH=/usr/share/nodejs EM_FROZEN_CACHE=1

SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: build run test test-tsan test-asan fuzz bench clean run-deps test-deps bench-deps fuzz-deps \
        web web-serve web-deps web-tests install deb install-deps deb-deps docs-picture docs-gif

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
install-deps: ; $(call install,$(INSTALL_PACKAGES))
deb-deps: ; $(call install,$(DEB_PACKAGES))

# quilven ends with status 1 after ESC, which is no error here; a failure
# it has reported (status 2), a crash or a signal is. Only the program is
# built, not the tests and the benchmarks.
run: run-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target quilven
	@$(BUILD)/quilven $(SAMPLE); status=$$?; [ $$status -le 1 ]

# Every part runs, whatever the one before did; each leaves its output and
# exit status in $(SUMMARY), the CTest ones also CTest's JUnit file (every
# test's output, so why each skipped test was skipped), from which
# tests/test_summary.sh names the skipped tests by reason and what failed,
# and its last line says what ran and what passed; make test fails if any
# part did.
SUMMARY = $(CURDIR)/$(BUILD)/test-summary
define part
	@{ $(2); echo $$? >$(SUMMARY)/$(1).status; } 2>&1 | tee $(SUMMARY)/$(1).log
endef
test: test-deps
	$(MAKE) build
	$(MAKE) web
	$(MAKE) web-tests
	$(MAKE) deb
	@rm -rf $(SUMMARY) && mkdir -p $(SUMMARY)
	$(call part,ctest,cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --output-junit $(SUMMARY)/ctest.xml)
	$(call part,tsan,$(MAKE) test-tsan)
	$(call part,asan,$(MAKE) test-asan JUNIT=$(SUMMARY)/asan.xml)
	$(call part,package,$(SUDO) tests/package/package_test.sh quilven_*.deb)
	@tests/test_summary.sh $(SUMMARY)

test-tsan: test-deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-fsanitize=thread \
	    -DQUILVEN_BENCH=OFF >/dev/null
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target frame_timer_test scanout_test window_test \
	    terminal_display_test precision_window_test record_test quilven
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/tests/frame_timer_test
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/tests/scanout_test
# The runtime's own second of waiting at exit for threads still running
# (atexit_sleep_ms) would count in the bound on ending while a display does
# not answer, whose window's thread is left running.
	TSAN_OPTIONS="halt_on_error=1 atexit_sleep_ms=0 suppressions=$(CURDIR)/tests/tsan.supp" \
	    $(TSAN_BUILD)/tests/window_test
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/tests/terminal_display_test \
	    --gtest_filter=-TerminalDisplay.ResizeAndSignalsLeaveTheTerminalAsItWas
	TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/tests/tsan.supp" $(TSAN_BUILD)/tests/precision_window_test
	TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/tests/tsan.supp" $(TSAN_BUILD)/tests/record_test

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
	    ctest --output-on-failure -j $(JOBS) -LE no-asan $(if $(JUNIT),--output-junit $(JUNIT))

# Seeds: the samples and the layouts of the loader's tests (written by a
# tool of the test build); the corpus grows in $(FUZZ_BUILD)/corpus. The
# pictures' runs are shared among their jobs, each a process of its own on
# the one corpus, the decoders' warnings (libpng's on stderr) shut out.
fuzz: fuzz-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target write_seeds
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_CXX_FLAGS="$(ASAN_FLAGS)" -DQUILVEN_FUZZ=ON -DBUILD_TESTING=OFF -DQUILVEN_BENCH=OFF >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target bmp_loader_fuzz terminal_keys_fuzz picture_decoding_fuzz
	mkdir -p $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/seeds $(FUZZ_BUILD)/key_corpus $(FUZZ_BUILD)/picture_corpus
	$(BUILD)/fuzz/write_seeds $(FUZZ_BUILD)/seeds
	cp samples/*.bmp $(FUZZ_BUILD)/seeds/
	$(FUZZ_BUILD)/fuzz/bmp_loader_fuzz -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=fuzz/crashes/ \
	    -print_final_stats=1 $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/seeds
	$(FUZZ_BUILD)/fuzz/terminal_keys_fuzz -runs=$(KEY_FUZZ_RUNS) -max_len=512 -artifact_prefix=fuzz/key_crashes/ \
	    -print_final_stats=1 $(FUZZ_BUILD)/key_corpus fuzz/key_seeds
	$(FUZZ_BUILD)/fuzz/picture_decoding_fuzz -runs=$$(( $(PICTURE_FUZZ_RUNS) / $(PICTURE_FUZZ_JOBS) )) \
	    -jobs=$(PICTURE_FUZZ_JOBS) -workers=$(PICTURE_FUZZ_JOBS) -max_len=4096 -close_fd_mask=2 \
	    -artifact_prefix=fuzz/picture_crashes/ -print_final_stats=1 $(FUZZ_BUILD)/picture_corpus fuzz/picture_seeds

# Builds the bench alone (not the tests). The tables go to the console, and
# meanwhile what runs to standard error; the CSV files, Google Benchmark's
# own rows (benchmark.json) and the chart to $(BENCH_RESULTS). Each figure
# is the median of three runs; Pillow's peer runs on Debian's python, which
# has python3-pil.
BENCH_RESULTS ?= bench-results
bench: bench-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target quilven-bench
	$(BUILD)/quilven-bench --sample=$(SAMPLE) --python=/usr/bin/python3 --out=$(BENCH_RESULTS) \
	    --benchmark_repetitions=3 --benchmark_out=$(BENCH_RESULTS)/benchmark.json
	gnuplot -e "results='$(BENCH_RESULTS)/results.csv'; chart='$(BENCH_RESULTS)/chart.png'" bench/chart.gp
	@echo "Chart: $(BENCH_RESULTS)/chart.png"

# The page: index.html, page.js, record.js, quilven.js, quilven.wasm and
# quilven.data (the samples), and the recordings' worker (gif_worker.js,
# gif_encoder.js, gif_encoder.wasm) in build/web/.
web: web-deps
	tools/debian_source.sh libimagequant $(WEB_BUILD)
	tools/debian_source.sh giflib $(WEB_BUILD)
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) $(WEB_CONFIG) -DQUILVEN_PAGE_TESTS=OFF >/dev/null
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	rm -rf $(BUILD)/web && mkdir -p $(BUILD) && cp -r $(WEB_BUILD)/web $(BUILD)/web

# GoogleTest is built for them from libgtest-dev's sources.
web-tests: web-deps test-deps
	tools/debian_source.sh libimagequant $(WEB_BUILD)
	tools/debian_source.sh giflib $(WEB_BUILD)
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) $(WEB_CONFIG) -DQUILVEN_PAGE_TESTS=ON >/dev/null
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target page_tests
	rm -rf $(BUILD)/page-tests && mkdir -p $(BUILD) && cp -r $(WEB_BUILD)/page-tests $(BUILD)/page-tests

# At display pace each key of the script is a frame; the GIF replaces the
# one there only once it is whole.
docs-gif: run-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target quilven
	tools/tour_keys.sh | QUILVEN_VIDEO=none QUILVEN_PACE= QUILVEN_RECORD=docs/tour.gif QUILVEN_RECORD_LIMIT= \
	    $(BUILD)/quilven samples/astronaut.bmp >/dev/null; status=$$?; [ $$status -le 1 ]

web-serve: web
	@echo "quilven: open http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C ends the server)"
	cd $(BUILD)/web && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

# The install rules (cmake/install.cmake) in a build of their own, which
# knows its prefix; the page comes from make web.
INSTALL_CONFIG = -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DQUILVEN_BENCH=OFF -DQUILVEN_INSTALL=ON \
                 -DQUILVEN_WEB_DIR=$(CURDIR)/$(BUILD)/web
install: install-deps
	$(MAKE) web
	cmake -S . -B $(INSTALL_BUILD) $(INSTALL_CONFIG) -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build $(INSTALL_BUILD) -j $(JOBS)
	DESTDIR=$(DESTDIR) cmake --install $(INSTALL_BUILD)

# The package's program is built with Debian's hardening flags (stack
# protector, fortified calls, read-only relocations bound at start).
DEB_FLAGS = -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
            -DCMAKE_EXE_LINKER_FLAGS="$$(DEB_BUILD_MAINT_OPTIONS=hardening=+bindnow dpkg-buildflags --get LDFLAGS)"
deb: deb-deps
	$(MAKE) web
	cmake -S . -B $(DEB_BUILD) $(INSTALL_CONFIG) $(DEB_FLAGS) -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
	cmake --build $(DEB_BUILD) -j $(JOBS)
	rm -f $(DEB_BUILD)/quilven_*.deb quilven_*.deb
	cd $(DEB_BUILD) && cpack -G DEB >/dev/null
	cp $(DEB_BUILD)/quilven_*.deb .
	lintian --fail-on error quilven_*.deb
	@echo "Package: $$(ls quilven_*.deb) (apt-get install ./$$(ls quilven_*.deb))"

# README's picture, taken by quilven itself: headless at the display's pace
# (so the overlay reads 70), the still picture at scale 1, eight steps down,
# turned an eighth of a turn, through colour bilinear; each pixel doubled.
docs-picture: build
	@downs=$$(for i in 1 2 3 4 5 6 7 8; do printf '\000P'; done); \
	(printf "xY$${downs}UCB"; sleep 2.5; printf '\033') | QUILVEN_VIDEO=none QUILVEN_PACE=display \
	    QUILVEN_SCREENSHOT=$(BUILD)/readme-picture.png $(BUILD)/quilven $(SAMPLE) >/dev/null; [ $$? = 1 ]
	convert $(BUILD)/readme-picture.png -scale 200% docs/quilven.png

clean:
	rm -rf $(BUILD) $(TSAN_BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) $(INSTALL_BUILD) $(DEB_BUILD) quilven_*.deb \
	    $(BENCH_RESULTS)
