# Single entry point. Each target does its own set-up on a fresh machine:
# installs what is missing, configures, builds, then runs.
.PHONY: all bootstrap configure build run test bench clean soak package docs coverage spreadsheet

BUILD_DIR := build/gcc
EMULATOR := cmake/wine-run.sh

all: build

bootstrap:
	@bash scripts/bootstrap.sh

$(BUILD_DIR)/build.ninja: | bootstrap
	cmake --preset gcc

configure: bootstrap $(BUILD_DIR)/build.ninja

build: configure
	cmake --build --preset gcc

# The test scripts' settings that ctest passes, for the scripts run here:
# the version as the configured build's cache holds it.
script_env = SUNDIAL_SOURCE=$(CURDIR) SUNDIAL_VERSION=$$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' $(1)/CMakeCache.txt)

# The main job: the plug-in in the simulated host, playing the demo session.
# Pictures and the saved DATA\timecyc.dat land in a fresh $(RUN_DIR).
RUN_DIR := $(BUILD_DIR)/run
DEMO := sessions/demo.session

# It builds only the module (with its copy in dist/) and the simulated host;
# the tests and GoogleTest wait for make test.
run: configure
	cmake --build --preset gcc --target sundial_package simhost
	@rm -rf $(RUN_DIR)
	$(EMULATOR) $(BUILD_DIR)/bin/simhost.exe --module dist/sundial.asi --script $(DEMO) --out $(RUN_DIR) $(ARGS)

# The release archive for players: dist/sundial-<version>.zip, beside the
# module and its symbols; and the modder's kit, dist/sundial-tools-<version>.zip,
# beside its programs' symbols.
package: configure
	cmake --build --preset gcc --target sundial_package sundial_kit
	@$(call script_env,$(BUILD_DIR)) bash tests/scripts/package_zip.sh

# The pictures in docs/, remade from the build: a demo frame, the poster and
# the live window under a virtual display of its own.
docs: configure
	cmake --build --preset gcc --target sundial_package simhost
	@SUNDIAL_BIN=$(BUILD_DIR)/bin bash scripts/docs_pictures.sh

# The table through LibreOffice's Calc and back, in an English and a German
# locale (installed when missing; not part of make test).
spreadsheet: configure
	cmake --build --preset gcc --target sundial_package simhost
	@SUNDIAL_BIN=$(BUILD_DIR)/bin bash scripts/spreadsheet.sh

# Every entry, as many side by side as the machine has cores. ctest shows
# only a failing entry's output, so the seeds of the soak, the fuzz and the
# float sum's sweep come from its log afterwards, pass or fail, each with the
# entry that printed it (scripts/seeds.sh).
test: build
	@status=0; ctest --preset gcc --parallel $$(nproc) || status=$$?; \
	 echo "Seeds of this run (a fuzz or sum line says what replays it; a soak replays with SUNDIAL_SOAK_SEED=N, see docs/developing.md):"; \
	 bash scripts/seeds.sh $(BUILD_DIR)/Testing/Temporary/LastTest.log; \
	 exit $$status

# Then the window's frame rate, measured under a virtual display of its own.
bench: build
	@status=0; \
	 if [ -f $(BUILD_DIR)/bin/sundial_bench.exe ]; then $(EMULATOR) $(BUILD_DIR)/bin/sundial_bench.exe || status=1; \
	 else echo "no benchmarks yet"; fi; \
	 if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then \
	   SUNDIAL_BIN=$(CURDIR)/$(BUILD_DIR)/bin SUNDIAL_EMULATOR=$(CURDIR)/$(EMULATOR) bash bench/window_rate.sh || status=1; \
	 else echo "window frame rate: not measured, Xvfb or xdotool is missing (scripts/bootstrap.sh)"; status=1; fi; \
	 exit $$status

clean:
	rm -rf build dist

# How much of the module's code the suite runs, with the lines it never
# runs: a build of its own (build/coverage), the module compiled with counters.
coverage: bootstrap
	cmake --preset coverage
	cmake --build --preset coverage
	@bash scripts/coverage.sh

# The soak ten times over: a million random frames, every one checked.
# SOAK_SEED replays a run whose seed a failure printed.
SOAK_FRAMES ?= 1000000
soak: build
	SUNDIAL_SOAK_FRAMES=$(SOAK_FRAMES) $(if $(SOAK_SEED),SUNDIAL_SOAK_SEED=$(SOAK_SEED)) \
	  $(EMULATOR) $(BUILD_DIR)/bin/sundial_tests.exe --gtest_filter='Soak.RandomFrames*'
