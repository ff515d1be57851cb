PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 180
FUZZ_TARGETS ?= $(notdir $(wildcard fuzz/inputs/*))
SOURCES = $(shell find $(wildcard cli fuzz platform resources src tests) -name '*.cpp' -o -name '*.h')
CTEST = ctest --parallel $(JOBS) --output-on-failure --no-tests=error --timeout 300

.PHONY: all configure test sanitize fuzz demo bench format check-format lint install clean

all: configure
	cmake --build build --parallel $(JOBS) --target velmora

configure:
	@scripts/install-packages build
	cmake --preset release --log-level=WARNING

test: configure
	@scripts/install-packages test
	cmake --build build --parallel $(JOBS)
	$(CTEST) --test-dir build

sanitize:
	@scripts/install-packages build test clang
	cmake --preset sanitize --log-level=WARNING
	cmake --build build/sanitize --parallel $(JOBS)
	$(CTEST) --test-dir build/sanitize

fuzz:
	@scripts/install-packages build clang
	cmake --preset fuzz --log-level=WARNING
	cmake --build build/fuzzing --parallel $(JOBS) --target fuzzer
	@printf '%s\n' $(FUZZ_TARGETS) | xargs -P $(JOBS) -n 1 fuzz/run build/fuzzing/fuzzer $(FUZZ_SECONDS)

demo: all
	examples/demo build/velmora build/demo

bench: all
	@scripts/install-packages bench
	bench/run build/velmora $(BENCH)

format:
	@scripts/install-packages format
	@clang-format -i $(SOURCES)

check-format:
	@scripts/install-packages format
	@printf '%s\n' $(SOURCES) | xargs -P $(JOBS) -n 32 clang-format --dry-run --Werror

lint: check-format
	@scripts/install-packages build clang tidy
	cmake --preset lint --log-level=WARNING
	run-clang-tidy -quiet -j $(JOBS) -p build/lint

install: all
	cmake --install build --prefix $(PREFIX)

clean:
	rm -rf build
