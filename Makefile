# make run   install what is missing, build, run the program on a bundled image
# make test  install what is missing, build, run every test
# make bench install what is missing, build, run the benchmarks

BUILD ?= build
JOBS ?= $(shell nproc)
SAMPLE ?= samples/astronaut.bmp

# Debian packages the build and the tests need.
PACKAGES = cmake g++ make pkg-config libpng-dev libgtest-dev libbenchmark-dev \
           libsdl2-dev xvfb xdotool x11-apps imagemagick python3-pil python3-numpy

SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps build run test bench clean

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

run: build
	$(BUILD)/quilven $(SAMPLE)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/quilven-bench

clean:
	rm -rf $(BUILD)
