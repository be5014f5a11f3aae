# The commands a newcomer needs: `make run` and `make test`. Everything else builds on them.
# CI builds with the preset `ci`: the same build with warnings as errors, and the artwork
# generator and the benchmarks built too, so that they keep compiling.
PRESET ?= $(if $(filter true,$(CI)),ci,default)
# Where the preset builds (CMakePresets.json): build/ for default, build-<preset>/ for the others.
BUILD_DIR := $(if $(filter default,$(PRESET)),build,build-$(PRESET))
JOBS ?= $(shell nproc)

.PHONY: all deps deps-run deps-package configure build build-run run test install package clean

all: build

# The packages of every section of packages.txt; `make run` needs only those of `run`.
deps:
	@scripts/deps.sh

deps-run:
	@scripts/deps.sh run

deps-package:
	@scripts/deps.sh run package

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

# Builds the program, its picture decoder and the documents they install with, alone. A build
# folder that is new is configured without the tests, which need the packages of `develop`; one
# that is configured already is left as it is, so that `make run` after `make test` rebuilds
# nothing, and `make test` after it builds only the rest.
build-run: deps-run
	@[ -f $(BUILD_DIR)/CMakeCache.txt ] || cmake --preset $(PRESET) -DBUILD_TESTING=OFF >/dev/null
	@cmake --build --preset $(PRESET) -j $(JOBS) --target orvik orvik-picture-decoder orvik_docs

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

# Installs the program with its menu entry, icons and manual page under PREFIX (default
# ~/.local); it needs only the packages `make run` needs.
PREFIX ?= $(HOME)/.local
install: build-run
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# Builds the Debian package build/orvik_<version>_<arch>.deb with CPack from what `make run` builds;
# CPack needs `file` besides (the section `package`). So that the same commit always gives the
# same bytes, SOURCE_DATE_EPOCH, the time of the last commit, dates every file of the package, and
# the umask is the usual one: CPack's staging folders take their modes from it.
package: deps-package build-run
	@cd $(BUILD_DIR) && umask 022 && \
		SOURCE_DATE_EPOCH=$${SOURCE_DATE_EPOCH:-$$(git log -1 --format=%ct)} \
		cpack --config CPackConfig.cmake >/dev/null
	@ls $(BUILD_DIR)/orvik_*.deb

# The README's commands on a fresh Debian 12 root, as a new user runs them (needs root):
# scripts/fresh-machine.sh.
.PHONY: fresh-machine
fresh-machine: deps
	@scripts/fresh-machine.sh

# Two package builds from two clones of the last commit must be byte-identical.
.PHONY: reproducible-package
reproducible-package: deps
	@scripts/reproducible-package.sh

# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and runs it.
.PHONY: test-asan
test-asan:
	@$(MAKE) --no-print-directory test PRESET=asan

# Runs each fuzz target (the engine's keys and display, the picture checks and the reader of the
# decoder's messages) for FUZZ_SECONDS (default 60), built with clang++ in build-fuzz/.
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
