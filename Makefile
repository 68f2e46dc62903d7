# make run   install what is missing, build, run the program on a bundled image
# make test  install what is missing, build, run every test, then test-tsan
# make test-tsan  the timer tests built with ThreadSanitizer (the timer's thread
#            and the program's share a flag)
# make bench install what is missing, build, run the benchmarks

BUILD ?= build
TSAN_BUILD ?= build-tsan
JOBS ?= $(shell nproc)
SAMPLE ?= samples/astronaut.bmp

# Debian packages the build and the tests need.
PACKAGES = cmake g++ make pkg-config libpng-dev libgtest-dev libbenchmark-dev \
           libsdl2-dev libx11-dev xvfb xdotool x11-apps x11-utils evilwm imagemagick python3-pil python3-numpy \
           libsdl2-gfx-dev libpixman-1-dev gnuplot-nox

SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps build run test test-tsan bench clean

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing:" $$missing; \
	    $(SUDO) apt-get update -qq && \
	    DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# quilven ends with status 1 after ESC and 0 after a failure it has
# reported; only a crash or a signal is an error here.
run: build
	@$(BUILD)/quilven $(SAMPLE); status=$$?; [ $$status -le 1 ]

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) test-tsan

test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-fsanitize=thread \
	    -DQUILVEN_BENCH=OFF >/dev/null
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target frame_timer_test
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/tests/frame_timer_test

# The tables go to the console; the CSV files and the chart to $(BUILD)/bench.
# Each figure is the median of three runs; Pillow's peer runs on Debian's
# python, which has python3-pil.
bench: build
	$(BUILD)/quilven-bench --sample=$(SAMPLE) --python=/usr/bin/python3 --out=$(BUILD)/bench \
	    --benchmark_repetitions=3 --benchmark_display_aggregates_only=true
	gnuplot -e "results='$(BUILD)/bench/results.csv'; chart='$(BUILD)/bench/chart.png'" bench/chart.gp
	@echo "Chart: $(BUILD)/bench/chart.png"

clean:
	rm -rf $(BUILD) $(TSAN_BUILD)
