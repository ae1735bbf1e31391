# make run: set up, build and start the editor; make test: set up, build and run every test.
# The builds are the presets of CMakePresets.json: release (run), default and sanitize (test).
CMAKE_EXTRA ?=
# Seconds each fuzz target runs under make fuzz.
FUZZ_SECONDS ?= 180

.PHONY: deps deps-run build build-release run test test-asan bench bench-smoke screenshots clean build-fuzz fuzz

deps-run:
	@bash scripts/install-deps run

deps:
	@bash scripts/install-deps all

# Only what running needs: no GoogleTest, JDK or Xvfb, and only the program is built.
build-release: deps-run
	cmake --preset release $(CMAKE_EXTRA)
	cmake --build --preset release

run: build-release
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display here. Start the editor under a virtual one:"; \
	  echo "  xvfb-run -s '-screen 0 1280x1024x24' build-release/app/kestrom"; \
	  exit 1; \
	fi
	build-release/app/kestrom

build: deps
	cmake --preset default $(CMAKE_EXTRA)
	cmake --build --preset default

test: build
	ctest --preset default
	$(MAKE) --no-print-directory test-asan

# Every suite once more under AddressSanitizer and UBSan.
test-asan: deps
	cmake --preset sanitize $(CMAKE_EXTRA)
	cmake --build --preset sanitize
	ctest --preset sanitize

# Each view path on four offscreen screens, then the import, the generation, the reach, the start-up, the undo history, the crash snapshots, --import-tmx and the field's tools (bench/README.md).
BENCH_SCREENS ?= 1024x768 1920x1080 2560x1440 3840x2160

# Medians of five repetitions, so one repetition slowed by another program does not decide a figure.
BENCH_ARGS ?= --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

# Any screen's failure fails the target; views_bench picks its screen itself, so a
# QT_QPA_PLATFORM of the caller's is left out.
bench: build
	@for s in $(BENCH_SCREENS); do env -u QT_QPA_PLATFORM build/bench/views_bench --screen=$$s $(BENCH_ARGS) || exit 1; done
	@build/bench/import_bench $(BENCH_ARGS)
	@build/bench/codegen_bench $(BENCH_ARGS)
	@build/bench/reach_bench $(BENCH_ARGS)
	@build/bench/startup_bench $(BENCH_ARGS)
	@build/bench/history_bench $(BENCH_ARGS)
	@build/bench/recovery_bench $(BENCH_ARGS)
	@build/bench/tmx_bench $(BENCH_ARGS)
	@build/bench/field_tools_bench $(BENCH_ARGS)

# Every benchmark program in build/bench once, each case for a moment, with no display:
# a bench that no longer runs or reports an error fails the target. Its times mean nothing.
BENCH_SMOKE_OUT = build/bench-smoke
bench-smoke: build
	@mkdir -p $(BENCH_SMOKE_OUT)
	@ran=0; for b in build/bench/*_bench; do \
	  [ -x "$$b" ] || continue; \
	  name=$$(basename $$b); out=$(BENCH_SMOKE_OUT)/$$name.json; ran=$$((ran + 1)); \
	  echo "== $$name"; \
	  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $$b --benchmark_min_time=0.001 \
	    --benchmark_out=$$out --benchmark_out_format=json || { echo "$$name failed"; exit 1; }; \
	  if grep -q '"error_occurred": true' $$out; then echo "$$name reported an error"; exit 1; fi; \
	  grep -q '"run_name"' $$out || { echo "$$name ran no benchmark"; exit 1; }; \
	done; \
	[ $$ran -gt 0 ] || { echo "no benchmark programs in build/bench"; exit 1; }; \
	echo "bench-smoke: $$ran programs ran"

# Pictures of the four pages for the README, taken under a virtual display.
screenshots: deps
	cmake --preset default -DKESTROM_BUILD_TOOLS=ON $(CMAKE_EXTRA)
	cmake --build --preset default --target screenshot_tour
	xvfb-run -a -s '-screen 0 1024x768x24' build/tools/screenshot_tour docs/screenshots

# The libFuzzer targets, built with clang and the sanitizers; no window needed.
build-fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKESTROM_FUZZ=ON -DKESTROM_BUILD_UI=OFF -DBUILD_TESTING=OFF $(CMAKE_EXTRA)
	cmake --build build-fuzz

# Each target for FUZZ_SECONDS from the committed seeds; what it finds new goes to
# build-fuzz/corpus, a crash to build-fuzz/crash-* with the input that caused it.
fuzz: build-fuzz
	@for t in png_bmp:png bmp_reader:bmp sources_reader:sources tmx_reader:tmx model_ops:model; do \
	  target=$${t%%:*}; seeds=$${t##*:}; \
	  mkdir -p build-fuzz/corpus/$$seeds; \
	  echo "== $${target}_fuzz for $(FUZZ_SECONDS) s"; \
	  build-fuzz/tests/fuzz/$${target}_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=20 -rss_limit_mb=4096 \
	    -max_len=4096 -print_final_stats=1 -artifact_prefix=build-fuzz/ \
	    build-fuzz/corpus/$$seeds tests/fuzz/corpus/$$seeds || exit 1; \
	done

clean:
	rm -rf build build-asan build-release build-fuzz
