# make       build build/quilven (the packages the build needs must be there:
#            make run installs them)
# make run   install what running needs, build, run the program on a bundled image
# make test  install what the tests need, build, run every test, then test-tsan
# make test-tsan  the timer tests built with ThreadSanitizer (the timer's thread
#            and the program's share a flag)
# make bench install what the benchmarks need, build, run them

BUILD ?= build
TSAN_BUILD ?= build-tsan
JOBS ?= $(shell nproc)
SAMPLE ?= samples/astronaut.bmp

# Debian packages: what building and running need, then what the tests and
# the benchmarks add.
RUN_PACKAGES = cmake g++ make pkg-config libpng-dev libsdl2-dev
TEST_PACKAGES = $(RUN_PACKAGES) libgtest-dev xvfb xdotool x11-apps x11-utils evilwm \
                imagemagick python3-pil python3-numpy
BENCH_PACKAGES = $(RUN_PACKAGES) libbenchmark-dev libsdl2-gfx-dev libpixman-1-dev gnuplot-nox \
                 python3-pil

SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: build run test test-tsan bench clean run-deps test-deps bench-deps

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

# quilven ends with status 1 after ESC, which is no error here; a failure
# it has reported (status 2), a crash or a signal is.
run: run-deps
	$(MAKE) build
	@$(BUILD)/quilven $(SAMPLE); status=$$?; [ $$status -le 1 ]

test: test-deps
	$(MAKE) build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) test-tsan

test-tsan: test-deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-fsanitize=thread \
	    -DQUILVEN_BENCH=OFF >/dev/null
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target frame_timer_test
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/tests/frame_timer_test

# The tables go to the console; the CSV files and the chart to $(BUILD)/bench.
# Each figure is the median of three runs; Pillow's peer runs on Debian's
# python, which has python3-pil.
bench: bench-deps
	$(MAKE) build
	$(BUILD)/quilven-bench --sample=$(SAMPLE) --python=/usr/bin/python3 --out=$(BUILD)/bench \
	    --benchmark_repetitions=3 --benchmark_display_aggregates_only=true
	gnuplot -e "results='$(BUILD)/bench/results.csv'; chart='$(BUILD)/bench/chart.png'" bench/chart.gp
	@echo "Chart: $(BUILD)/bench/chart.png"

clean:
	rm -rf $(BUILD) $(TSAN_BUILD)
