# The two commands a new user needs:
#   make run   installs what is missing, builds and starts Qorvane
#   make test  installs what is missing, builds with sanitizers and for Windows,
#              runs every test, then builds the packages and checks them
# and for installing it like any other program:
#   make package  builds qorvane_<version>_<arch>.deb and qorvane-<version>.<arch>.rpm
#   make windows  builds qorvane-<version>-win64.exe (an installer) and qorvane-<version>-win64.zip
#   make test-windows  only the test of that installer and its window under Wine
BUILD_DIR      ?= build
TEST_BUILD_DIR ?= build-test
PACKAGE_BUILD_DIR ?= build-package
WINDOWS_BUILD_DIR ?= build-windows
JOBS           ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX         ?= /usr/local

.PHONY: all deps test-deps package-deps windows-deps build run test test-windows install package windows clean

all: build

deps:
	@packaging/install-deps.sh runtime

test-deps:
	@packaging/install-deps.sh test

package-deps:
	@packaging/install-deps.sh package

windows-deps:
	@packaging/install-deps.sh windows

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) -DQORVANE_BUILD_TESTS=OFF

build: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/app/qorvane

install: build
	cmake --install $(BUILD_DIR)

# The test build, with the tree of `make windows`, whose installer and window
# windows_window_e2e runs under Wine.
TEST_CONFIGURE = cmake -S . -B $(TEST_BUILD_DIR) -DCMAKE_BUILD_TYPE=Debug -DQORVANE_SANITIZE=ON -DQORVANE_WERROR=ON \
	-DQORVANE_WINDOWS_BUILD_DIR=$(CURDIR)/$(WINDOWS_BUILD_DIR)

# The Windows build comes first: its Qt is built only when the cache
# (~/.cache/qorvane) has none for this Qt version.
test: test-deps windows
	$(TEST_CONFIGURE)
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS)
	cd $(TEST_BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	$(MAKE) package
	packaging/check-packages.sh $(PACKAGE_BUILD_DIR)

# The packaged program gets Debian's hardening flags (stack protector,
# fortified libc calls, full RELRO); -g is left out because the packages
# carry stripped binaries. Where dpkg-buildflags is missing they are empty.
PACKAGE_BUILDFLAGS = $(shell DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get $(1) 2>/dev/null)
PACKAGE_CXXFLAGS   = $(filter-out -g,$(call PACKAGE_BUILDFLAGS,CPPFLAGS) $(call PACKAGE_BUILDFLAGS,CXXFLAGS))
PACKAGE_LDFLAGS    = $(call PACKAGE_BUILDFLAGS,LDFLAGS)

# A release build of its own, installed into /usr, packaged by CPack; the
# packages are copied to the top of the tree, ready for
# `sudo apt install ./qorvane_<version>_<arch>.deb`.
package: package-deps
	cmake -S . -B $(PACKAGE_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DQORVANE_BUILD_TESTS=OFF \
	      -DCMAKE_CXX_FLAGS="$(PACKAGE_CXXFLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(PACKAGE_LDFLAGS)"
	cmake --build $(PACKAGE_BUILD_DIR) -j $(JOBS)
	rm -f $(PACKAGE_BUILD_DIR)/*.deb $(PACKAGE_BUILD_DIR)/*.rpm
	cd $(PACKAGE_BUILD_DIR) && cpack
	cp $(PACKAGE_BUILD_DIR)/*.deb $(PACKAGE_BUILD_DIR)/*.rpm .

# The installer and the zip, from the same sources, against a Qt for Windows
# built once per machine (packaging/windows/build-qt.sh).
windows: windows-deps
	packaging/windows/build-windows.sh --build-dir $(WINDOWS_BUILD_DIR) --jobs $(JOBS)

# Only the installer of `make windows` and the window it installs, under Wine
# in the real-kernel guest beside the Linux window (windows_window_e2e).
test-windows: test-deps windows
	$(TEST_CONFIGURE)
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS)
	cd $(TEST_BUILD_DIR) && ctest --output-on-failure -R '^windows_window_e2e$$'

clean:
	rm -rf $(BUILD_DIR) $(TEST_BUILD_DIR) $(PACKAGE_BUILD_DIR) $(WINDOWS_BUILD_DIR)
	rm -f qorvane_*.deb qorvane-*.rpm qorvane-*-win64.exe qorvane-*-win64.zip
