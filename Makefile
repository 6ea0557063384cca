# Nuvarel: two commands do all set-up on a fresh Debian 12 machine.
#   make run    installs what is missing, builds, starts the service stand-in and the client
#   make test   installs what is missing, builds, runs every test through CTest
#               (with the Windows host, cross-built and tested under Wine)
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: setup configure build run test windows-host test-windows bench screenshots clean

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD)

test: build windows-host
	@bash scripts/test.sh $(BUILD)

# The Windows host program, cross-built with mingw-w64 into $(BUILD)/windows (needed by make test only).
windows-host: setup
	@bash scripts/setup.sh windows
	@cmake -S host/windows -B $(BUILD)/windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/host/windows/cmake/mingw-w64-x86_64.cmake >/dev/null
	@cmake --build $(BUILD)/windows -j $(JOBS)

# Only the Windows host's tests, under Wine.
test-windows: windows-host
	@bash host/windows/tests/run_under_wine.sh $(BUILD)/windows

bench: build
	@bash scripts/bench.sh $(BUILD)

screenshots: build
	@bash scripts/screenshots.sh $(BUILD)

clean:
	rm -rf $(BUILD)
