# make run: set up, build and start Pelmora.  make test: set up, build and run every test.
BUILD ?= build
PACKAGES := cmake ninja-build g++ pkg-config qt6-base-dev qt6-translations-l10n libgl-dev libicu-dev \
	libpcre2-dev libssl-dev openssl libgtest-dev libgmock-dev python3 python3-aiosmtpd python3-jinja2 \
	dovecot-pop3d fonts-noto-cjk \
	shared-mime-info desktop-file-utils xdg-utils libfile-mimeinfo-perl xvfb xauth xdotool
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
JOBS := $(shell nproc)

.PHONY: all deps configure build run test bench fuzz clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
		echo "Installing:" $$missing; \
		$(SUDO) apt-get update -qq && \
		DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/ui/pelmora

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600

bench: deps
	@[ -f build-bench/build.ninja ] || cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build build-bench -j $(JOBS)
	@for s in bench/*/run.sh; do echo "== $$s"; bash $$s build-bench || exit 1; done

fuzz: deps
	@[ -f build-fuzz/build.ninja ] || CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DPELMORA_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS)
	@for f in build-fuzz/tests/fuzz/fuzz_*; do [ -f $$f ] && [ -x $$f ] || continue; \
		n=$$(basename $$f); mkdir -p build-fuzz/corpus/$$n; seeds=tests/fuzz/corpus/$$n; [ -d $$seeds ] || seeds=; \
		echo "== $$f"; $$f -max_total_time=60 -rss_limit_mb=4096 build-fuzz/corpus/$$n $$seeds || exit 1; done

clean:
	rm -rf $(BUILD) build-bench build-fuzz
