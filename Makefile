# Front door. CMake (shell/, which also runs the Vite build and the asset
# packer) and npm stay the real build systems behind these targets.
SHELL := /bin/bash
BUILD_DIR ?= build/shell
CMAKE_ARGS ?=

.PHONY: all setup configure build run test bench clean

all: build

setup:
	@scripts/setup.sh

configure: setup
	@cmake -S shell -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j2

run: build
	@scripts/run.sh $(BUILD_DIR)

test: build
	@scripts/test.sh $(BUILD_DIR)

bench: build
	@scripts/bench.sh $(BUILD_DIR)

clean:
	rm -rf build
