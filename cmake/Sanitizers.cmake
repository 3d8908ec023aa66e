# TRIFORM_SANITIZE=ON builds everything with AddressSanitizer and UndefinedBehaviorSanitizer.
option(TRIFORM_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(TRIFORM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# TRIFORM_FUZZ=ON (with clang) builds everything with the fuzzer's coverage and both sanitizers,
# for the libFuzzer harnesses of tests/fuzz. scripts/test makes this build in build/fuzz.
option(TRIFORM_FUZZ "Build the libFuzzer harnesses (clang only)" OFF)
if(TRIFORM_FUZZ)
  # Without UBSan's function-type check: clang 14 cannot assemble a coroutine that has both it
  # and the fuzzer's coverage counters ("Cannot represent a difference across sections").
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                      -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
