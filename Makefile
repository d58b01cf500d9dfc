# The two commands of the README: `make run` and `make test`. Everything else here serves them.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
RUN_ARGS ?=
# A compiler cache, where one is installed, makes rebuilds of several checkouts cheap.
LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache,)

.PHONY: run test deps build build-asan test-fast test-asan bench bench-rhythm fuzz fuzz-smoke fuzz-long tsan soak crash-trials replay-check format clean

run: build
	./$(BUILD)/app/beatfall $(RUN_ARGS)

test: build build-asan fuzz
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)
	./scripts/fuzz.sh build-fuzz smoke

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER)
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBF_SANITIZE=ON -DBF_BENCH=OFF $(LAUNCHER)
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test-fast: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Every benchmark program, then the disk-sync count of a match (needs strace; skipped without it), then
# every goal beside its figure (scripts/bench-goals.py, from the programs' JSON in $(BUILD)/bench-results).
bench: build
	cmake --build $(BUILD) --target midi_corpus
	@mkdir -p $(BUILD)/bench-results
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; case $$b in \
	  *bench_rhythm) $$b || exit 1 ;; \
	  *) $$b --benchmark_out=$(BUILD)/bench-results/$$(basename $$b).json --benchmark_out_format=json || exit 1 ;; \
	  esac; done
	@echo "== fsyncs"; python3 scripts/bench-fsyncs.py --build $(BUILD)
	@echo "== goals"; python3 scripts/bench-goals.py $(BUILD)/bench-results

# Onset detection on the MIDI corpus (rendered here through the soundfont synthesiser) beside aubioonset.
bench-rhythm: build
	cmake --build $(BUILD) --target midi_corpus
	./$(BUILD)/bench/bench_rhythm

fuzz: deps
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBF_FUZZ=ON -DBF_TESTS=OFF -DBF_BENCH=OFF $(LAUNCHER)
	cmake --build build-fuzz -j $(JOBS)

# ThreadSanitizer over the whole suite; reports from third-party threads are suppressed by name in
# scripts/tsan.supp, so any report left is ours and fails the run.
tsan: deps
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBF_TSAN=ON -DBF_BENCH=OFF $(LAUNCHER)
	cmake --build build-tsan -j $(JOBS)
	TSAN_OPTIONS="suppressions=$(CURDIR)/scripts/tsan.supp halt_on_error=1 second_deadlock_stack=1" \
	  ctest --test-dir build-tsan --output-on-failure -j $(JOBS)

# N headless matches with resident memory sampled: make soak MATCHES=50
MATCHES ?= 20
soak: build
	./scripts/soak.sh $(MATCHES)

fuzz-smoke: fuzz
	./scripts/fuzz.sh build-fuzz smoke

# Each target to 10 M executions (or half an hour, whichever comes first).
fuzz-long: fuzz
	./scripts/fuzz.sh build-fuzz long 10000000

# kill -9 trials: song downloads (caches checked), preference writes, purchases (killed at the gap and at
# random) and two games on one data folder; counts printed.
crash-trials: build
	python3 scripts/crash-trials.py --build $(BUILD) --trials 100
	python3 scripts/crash-trials-prefs.py --build $(BUILD) --trials 100
	python3 scripts/crash-trials-purchases.py --build $(BUILD) --trials 60
	python3 scripts/two-instance-trials.py --build $(BUILD) --trials 10

# 100 headless bot matches recorded and replayed; prints how many replays gave the same match line.
replay-check: build
	python3 scripts/replay-check.py --build $(BUILD) --matches 100

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz build-tsan
