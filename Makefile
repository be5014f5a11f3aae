# The commands a newcomer needs: `make run` and `make test`. Everything else builds on them.
# CI builds with the preset `ci`: the same build with warnings as errors, and the artwork
# generator and the benchmarks built too, so that they keep compiling.
PRESET ?= $(if $(filter true,$(CI)),ci,default)
# Where the preset builds (CMakePresets.json): build/ for default, build-<preset>/ for the others.
BUILD_DIR := $(if $(filter default,$(PRESET)),build,build-$(PRESET))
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

# Builds the benchmarks with the preset `bench` in build-bench/ (the default build with them) and
# runs every one of bench/ (bench/run-all.sh); they print figures and set no pass mark.
.PHONY: bench
bench:
	@$(MAKE) --no-print-directory build PRESET=bench
	@BUILD_DIR=$(abspath build-bench) bench/run-all.sh

# Builds the Debian package build/orvik_<version>_<arch>.deb with CPack.
.PHONY: package
package: build
	@cmake --build --preset $(PRESET) --target package

# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and runs it.
.PHONY: test-asan
test-asan:
	@$(MAKE) --no-print-directory test PRESET=asan

# Runs each fuzz target of the engine for FUZZ_SECONDS (default 60), built with clang++ in build-fuzz/.
FUZZ_SECONDS ?= 60
.PHONY: fuzz
fuzz:
	@$(MAKE) --no-print-directory build PRESET=fuzz
	@FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run.sh build-fuzz/bin

# The format check and clang-tidy over the tree's own sources (scripts/lint.sh), on the build's
# compile commands.
.PHONY: lint
lint: build
	@BUILD_DIR=$(BUILD_DIR) scripts/lint.sh

clean:
	rm -rf $(BUILD_DIR) build-*
