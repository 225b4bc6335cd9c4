# Thin wrapper over CMake + Ninja.
BUILD_DIR ?= build
RELEASE_DIR ?= build-release
JOBS ?= 2
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: deps run test build release bench bench-pg demo deb clean check-sanitize fuzz

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(BUILD_DIR) -j $(JOBS)

release: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DHELVANT_BUILD_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target helvant

run: release
	./$(RELEASE_DIR)/src/helvant

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DHELVANT_BUILD_BENCH=ON
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	@# Only the benchmark programs: the build leaves folders named bench_* beside them.
	@for b in $(RELEASE_DIR)/bench/bench_*; do \
		if [ -f "$$b" ] && [ -x "$$b" ]; then echo "== $$b"; "$$b" || exit 1; fi; \
	done

# The whole suite on an AddressSanitizer and UndefinedBehaviorSanitizer build; any report fails it.
check-sanitize: deps
	JOBS=$(JOBS) ./scripts/check-sanitize.sh $(SANITIZE_DIR)

# The libFuzzer targets, each for FUZZ_SECONDS; a finding fails it and stays in $(FUZZ_DIR)/findings.
fuzz: deps
	JOBS=$(JOBS) ./scripts/fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

# The data-layer and posting benchmarks on the SQLite file and on a throwaway PostgreSQL server.
bench-pg: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DHELVANT_BUILD_BENCH=ON
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target bench_datastore bench_posting
	./scripts/bench-pg.sh $(RELEASE_DIR)

# The Debian package, helvant_<version>_<arch>.deb, in the top folder.
deb: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DHELVANT_BUILD_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	rm -f $(RELEASE_DIR)/helvant_*.deb
	cd $(RELEASE_DIR) && cpack -G DEB
	cp $(RELEASE_DIR)/helvant_*.deb .

DEMO_HOME ?= $(CURDIR)/data/demo

demo: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DHELVANT_BUILD_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target helvant helvant-board-sim
	mkdir -p $(DEMO_HOME)
	test -f $(DEMO_HOME)/helvant.ini || printf '[board]\nport=$(DEMO_HOME)/board\n' > $(DEMO_HOME)/helvant.ini
	./$(RELEASE_DIR)/tools/board-sim/helvant-board-sim --link $(DEMO_HOME)/board --speed 10 & \
	sim=$$!; sleep 1; HELVANT_HOME=$(DEMO_HOME) ./$(RELEASE_DIR)/src/helvant; kill $$sim

clean:
	rm -rf $(BUILD_DIR) $(RELEASE_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)
