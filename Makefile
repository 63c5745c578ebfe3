# make run   — install what is missing, build, start the game (ARGS="--scene=scenes/TestLevel" opens the test level)
# make test  — install what is missing, build the sanitised test build, run every test
# make fuzz  — build the fuzz targets with clang and libFuzzer (build-fuzz/) and run each for FUZZ_SECONDS
JOBS ?= $(shell nproc)
TEST_DIR := build
RUN_DIR := build-run
FUZZ_DIR := build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := gltf_precheck picture_decode

.PHONY: run test deps build-test build-run bench fuzz clean

deps:
	@bash tools/install-deps.sh

$(TEST_DIR)/build.ninja: | deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANDTIDE_SANITIZE=ON

$(RUN_DIR)/build.ninja: | deps
	cmake -S . -B $(RUN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DSANDTIDE_SANITIZE=OFF -DSANDTIDE_TESTS=OFF

build-test: deps $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS)

build-run: deps $(RUN_DIR)/build.ninja
	cmake --build $(RUN_DIR) -j $(JOBS) --target sandtide

test: build-test
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 1200

run: build-run
	./$(RUN_DIR)/sandtide $(ARGS)

bench: build-run
	cmake --build $(RUN_DIR) -j $(JOBS) --target sandtide_bench
	./$(RUN_DIR)/sandtide_bench

# Each target starts from the seeds it writes into its corpus folder; what
# libFuzzer finds stays there (and a crashing input in the working folder).
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DSANDTIDE_SANITIZE=ON -DSANDTIDE_FUZZ=ON -DSANDTIDE_TESTS=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS) $(addprefix --target fuzz_,$(FUZZ_TARGETS))
	for t in $(FUZZ_TARGETS); do \
		mkdir -p $(FUZZ_DIR)/corpus/$$t && \
		SANDTIDE_FUZZ_SEEDS=$(FUZZ_DIR)/corpus/$$t ./$(FUZZ_DIR)/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) \
			$(FUZZ_DIR)/corpus/$$t || exit 1; \
	done

clean:
	rm -rf $(TEST_DIR) $(RUN_DIR) $(FUZZ_DIR)
