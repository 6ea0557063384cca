# Nuvarel: two commands do all set-up on a fresh Debian 12 machine.
#   make run    installs what is missing, builds, starts the service stand-in and the client
#   make test   installs what is missing, builds, runs every test through CTest
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: setup configure build run test bench screenshots clean

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD)

test: build
	@bash scripts/test.sh $(BUILD)

bench: build
	@bash scripts/bench.sh $(BUILD)

screenshots: build
	@bash scripts/screenshots.sh $(BUILD)

clean:
	rm -rf $(BUILD)
