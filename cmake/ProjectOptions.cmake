# Warnings and sanitizers shared by every target of the project.

add_library(k3yz_options INTERFACE)
target_compile_features(k3yz_options INTERFACE cxx_std_20)
target_compile_options(k3yz_options INTERFACE -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion
                                              -Wshadow -Wnon-virtual-dtor)
if(K3YZ_WERROR)
  target_compile_options(k3yz_options INTERFACE -Werror)
endif()
if(K3YZ_SANITIZE)
  set(k3yz_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(k3yz_options INTERFACE ${k3yz_sanitizers})
  target_link_options(k3yz_options INTERFACE ${k3yz_sanitizers})
endif()

# k3yz_add_test(NAME source... [LIBS lib...] [ENV VAR=value...] [LABELS label...])
# One GoogleTest executable; its cases become separate ctest tests.
function(k3yz_add_test name)
  cmake_parse_arguments(ARG "" "" "LIBS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE k3yz_options GTest::gtest_main GTest::gmock ${ARG_LIBS})
  if(ARG_ENV)
    # The emulator runs both the discovery and every test, and takes a list as it is (a test
    # property would keep only the first entry of ENV). A cross build's own emulator (qemu, wine)
    # comes after the environment, so both apply.
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${ARG_ENV}
                                                                 ${CMAKE_CROSSCOMPILING_EMULATOR})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS "${ARG_LABELS}")
endfunction()
