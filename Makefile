BUILD_DIR ?= build/release
JOBS ?= $(shell nproc)

.PHONY: all deps bench-deps test-python configure build build-all test bench bench-many startup-order clean
.PHONY: asan tsan asan-test tsan-test

all: build

deps:
	@./tools/install-deps.sh

# Debian packages, then npm packages (into build/bench-node) that only the
# benchmarks use; a failed npm install only leaves that server out.
bench-deps:
	@./tools/install-deps.sh tools/bench-packages.txt
	@./tools/install-bench-npm.sh build/bench-node tools/bench-npm-packages.txt

# The python of the tests, made first when it is missing (build/test-python,
# see tools/test-python.sh); configure then registers the tests with it.
# Under `make test` a python that cannot be given moto stops nothing:
# tools/run-tests.sh runs the tests that need none, lists the others, fails.
test-python: deps
	@./tools/test-python.sh >/dev/null$(if $(filter test,$(MAKECMDGOALS)), || true)

ifneq ($(filter test,$(MAKECMDGOALS)),)
configure: test-python
endif

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS) >/dev/null

# The program and what it links; the tests and benchmarks are built by the
# targets that run them.
build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target orvex

build-all: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: test-python build-all
	@./tools/run-tests.sh $(BUILD_DIR) $(JOBS)

bench: build-all bench-deps
	@./bench/startup.sh $(BUILD_DIR)/orvex --floor $(BUILD_DIR)/startup_floor --profiles 1 200
	@ORVEX_BIN=$(BUILD_DIR)/orvex python3 ./bench/completion.py
	@python3 ./bench/qke_token.py $(BUILD_DIR)/orvex
	@python3 ./bench/vlt_rm.py $(BUILD_DIR)/orvex --objects 20000
	@for b in $$(find $(BUILD_DIR)/src -name '*_bench' -type f -perm -u+x | sort); do echo "== $$b"; $$b || exit 1; done
	@python3 ./bench/large_answer.py $(BUILD_DIR)/orvex
	@python3 ./bench/peak_memory.py $(BUILD_DIR)/orvex
	@python3 ./bench/vlt_ls.py $(BUILD_DIR)/orvex
	@python3 ./bench/vlt_transfer.py $(BUILD_DIR)/orvex
	@python3 ./bench/vlt_floor.py $(BUILD_DIR)/orvex --server $(BUILD_DIR)/bench/s3_floor/s3_floor_server --rounds 3
	@python3 ./bench/vlt_transfer.py $(BUILD_DIR)/orvex --servers rgw --many 20000 --rgw-dir $(BUILD_DIR)/rgw-bench
	@python3 ./bench/vlt_rate_limit.py $(BUILD_DIR)/orvex

# The transfers with a folder of 20,000 files of 1 KB as well, up and down
# beside the peers with peak memory: several minutes, so not part of bench.
bench-many: build-all bench-deps
	@python3 ./bench/vlt_transfer.py $(BUILD_DIR)/orvex --servers moto --many 20000

# Rewrites tools/startup-order.txt from a trace of the built program (needs
# valgrind); not part of the build: commit the new list.
startup-order: build-all
	@python3 ./tools/startup-order.py $(BUILD_DIR)/orvex --out tools/startup-order.txt

# Sanitizer builds (cmake/Sanitizers.cmake): `make asan` builds everything
# with the address and undefined-behaviour sanitizers into build/asan,
# `make tsan` with the thread sanitizer into build/tsan; `make asan-test` /
# `make tsan-test` run the tests there, all of them or those that the
# ctest options of CTEST_ARGS select (e.g. CTEST_ARGS='-R vlt_interrupt').
asan tsan: deps
	@cmake -S . -B build/$@ -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEX_SANITIZE=$(if $(filter asan,$@),address,thread) $(CMAKE_ARGS) >/dev/null
	@cmake --build build/$@ -j $(JOBS)

asan-test: test-python asan
tsan-test: test-python tsan
asan-test tsan-test:
	@./tools/run-tests.sh build/$(@:-test=) $(JOBS) $(CTEST_ARGS)

clean:
	rm -rf build
