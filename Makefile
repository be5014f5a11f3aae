# The commands a newcomer needs: `make run` and `make test`. Everything else builds on them.
PRESET ?= default
BUILD_DIR := build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test clean

all: build

deps:
	@scripts/deps.sh

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	@$(BUILD_DIR)/bin/orvik

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) build-*
