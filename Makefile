# The commands a newcomer needs: `make run` and `make test`. Everything else builds on them.
# CI builds with the preset `ci`: the same build with warnings as errors, and the artwork
# generator and the benchmarks built too, so that they keep compiling.
PRESET ?= $(if $(filter true,$(CI)),ci,default)
# Where the preset builds (CMakePresets.json): build/ for default, build-<preset>/ for the others.
BUILD_DIR := $(if $(filter default,$(PRESET)),build,build-$(PRESET))
JOBS ?= $(shell nproc)

.PHONY: all deps deps-run configure build build-run run test clean

all: build

# The packages of every section of packages.txt; `make run` needs only those of `run`.
deps:
	@scripts/deps.sh

deps-run:
	@scripts/deps.sh run

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

# Builds the program and its picture decoder alone. A build folder that is new is configured
# without the tests, which need the packages of `develop`; one that is configured already is left
# as it is, so that `make run` after `make test` rebuilds nothing, and `make test` after it builds
# only the rest.
build-run: deps-run
	@[ -f $(BUILD_DIR)/CMakeCache.txt ] || cmake --preset $(PRESET) -DBUILD_TESTING=OFF >/dev/null
	@cmake --build --preset $(PRESET) -j $(JOBS) --target orvik orvik-picture-decoder

run: build-run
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
