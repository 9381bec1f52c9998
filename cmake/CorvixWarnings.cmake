# SPDX-License-Identifier: MIT
# Warnings and sanitizers applied to every target of the project.
add_compile_options(-Wall -Wextra)
if(CORVIX_WERROR)
    add_compile_options(-Werror)
endif()
if(CORVIX_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# corvix_add_gtest(NAME SOURCES ... LIBS ...): one GoogleTest executable registered with ctest.
function(corvix_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 120)
endfunction()
