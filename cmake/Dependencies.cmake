# Third-party libraries, all from Debian's packages (scripts/deps installs them).
if(EMSCRIPTEN)
  include(Web)
else()
  find_package(nlohmann_json 3.10 REQUIRED)
  find_package(GTest REQUIRED)
  find_package(benchmark REQUIRED)
  find_package(Threads REQUIRED)
endif()
