# make run   : install what is missing, build, start the game
# make test  : install what is missing, build, run every test (with CI=true also the sanitizer build
#              and one quick pass of every benchmark)
# make bench : release build, run the benchmarks
# make fuzz  : clang build of the fuzz harnesses, each run for FUZZ_SECONDS over its seed corpus

JOBS ?= $(shell nproc)
CTEST_ARGS ?=
RUN_ARGS ?=

FUZZ_SECONDS ?= 60

.PHONY: all deps configure-% build-% test run bench fuzz clean

all: build-debug

deps:
	@bash scripts/deps.sh

configure-%: deps
	@cmake --preset $* >/dev/null

build-%: configure-%
	@cmake --build --preset $* -j $(JOBS)

test: build-debug
	ctest --preset debug $(CTEST_ARGS)
ifeq ($(CI),true)
	$(MAKE) --no-print-directory build-asan
	ctest --preset asan $(CTEST_ARGS)
	@for b in build/debug/bench/bench_*; do \
	  [ -x "$$b" ] || continue; \
	  echo "== $$b (one quick pass)"; \
	  "$$b" --benchmark_min_time=0.001 >/dev/null || exit 1; \
	done
endif

# Only the game itself: the tests and benchmarks of a full build are not needed to play.
run: configure-release
	@cmake --build --preset release -j $(JOBS) --target quillora
	@if [ -n "$$DISPLAY" ]; then \
	  ./build/release/quillora $(RUN_ARGS); \
	else \
	  ./build/release/quillora --headless $(RUN_ARGS); \
	fi

bench: build-release
	@for b in build/release/bench/bench_*; do \
	  [ -x "$$b" ] || continue; \
	  echo "== $$b"; \
	  "$$b" || exit 1; \
	done

fuzz:
	@bash scripts/deps.sh clang
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@mkdir -p build/fuzz/found
	build/fuzz/fuzz/drawing_document_fuzzer -max_total_time=$(FUZZ_SECONDS) -dict=fuzz/drawing_document.dict \
	  build/fuzz/found fuzz/corpus/drawing_document

clean:
	rm -rf build
