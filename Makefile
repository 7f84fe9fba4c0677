# make run   : install what is missing, build, start the game
# make test  : install what is missing, build, run every test (with CI=true also the sanitizer build
#              and one quick pass of every benchmark)
# make bench : release build, run the benchmarks
# make fuzz  : clang build of the fuzz harnesses (drawing documents, saved preferences, state files), each run
#              for FUZZ_SECONDS over its seed corpus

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

# -max_len lifts libFuzzer's 4 KiB default well above the largest real input, so that the readers' ceilings are
# reached: 8 MiB takes a drawing document past its point and value ceilings (real ones are some hundred KiB), 1 MiB
# is far above any saved preferences or state file (a few KiB).
FUZZ_RUN = build/fuzz/fuzz/$(1)_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=$(2) $(3) \
	  build/fuzz/found/$(1) fuzz/corpus/$(1)

fuzz:
	@bash scripts/deps.sh clang
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@mkdir -p build/fuzz/found/drawing_document build/fuzz/found/prefs build/fuzz/found/state_file
	$(call FUZZ_RUN,drawing_document,8388608,-dict=fuzz/drawing_document.dict)
	$(call FUZZ_RUN,prefs,1048576,)
	$(call FUZZ_RUN,state_file,1048576,)

clean:
	rm -rf build
