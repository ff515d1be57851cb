# How a folder joins the build.

# Descends into every subfolder that has a CMakeLists.txt.
function(velmora_add_subfolders)
    file(GLOB lists CONFIGURE_DEPENDS */CMakeLists.txt)
    foreach(list IN LISTS lists)
        cmake_path(GET list PARENT_PATH folder)
        add_subdirectory(${folder})
    endforeach()
endfunction()

# Adds the sources of this folder and of its subfolders to `target`.
function(velmora_add_folder target)
    file(GLOB sources CONFIGURE_DEPENDS *.cpp)
    target_sources(${target} PRIVATE ${sources})
    velmora_add_subfolders()
endfunction()

# Precompiles the standard headers that nearly every file of `target` uses, and any others given.
function(velmora_precompile target)
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/precompiled.h ${ARGN})
endfunction()

# Makes the test program `<folder>_tests` from the sources of this folder.
function(velmora_add_tests)
    cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME area)
    add_executable(${area}_tests)
    velmora_add_folder(${area}_tests)
    target_link_libraries(${area}_tests PRIVATE test_support)
    target_precompile_headers(${area}_tests REUSE_FROM test_support)
    gtest_discover_tests(${area}_tests TEST_PREFIX ${area}. DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()
