# Each layer sees only itself and the layers below it. A layer's headers are reached through an
# include root of its own in the build tree, build/layers/NAME/, which holds links to the layer's
# folders and nothing else; a target sees its own root and the roots of what it links. So an
# include that points up ("game/..." from the engine, "engine/backends/..." from engine/core)
# names a file that is not on the path, and the compiler refuses it. tools/layer_check keeps the
# rules a compiler cannot see.
set(VT_LAYER_ROOTS "${PROJECT_BINARY_DIR}/layers")

# vt_include_root(TARGET SCOPE path...): stages the repository folders (or single headers) `path`
# under TARGET's own include root and puts that root on TARGET's include path with SCOPE.
function(vt_include_root target scope)
    set(root "${VT_LAYER_ROOTS}/${target}")
    file(REMOVE_RECURSE "${root}")  # removes the links, never what they point at
    foreach(path IN LISTS ARGN)
        get_filename_component(parent "${root}/${path}" DIRECTORY)
        file(MAKE_DIRECTORY "${parent}")
        file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${path}" "${root}/${path}" SYMBOLIC)
    endforeach()
    target_include_directories(${target} ${scope} "${root}")
endfunction()

# vt_layer(NAME DIRS path... LIBS lib...)
# One static library per layer, made of every .cpp under its folders (recursively), its headers
# included from the repository's top as "engine/core/world.hpp" through its own include root.
# A path may also name one header (an interface-only layer). Every header of the layer is also
# compiled once in the layer's own view (NAME_headers), so a header no source of the layer
# includes cannot point up unnoticed either.
function(vt_layer name)
    cmake_parse_arguments(L "" "" "DIRS;LIBS" ${ARGN})
    set(sources)
    set(headers)
    foreach(path IN LISTS L_DIRS)
        if(IS_DIRECTORY "${PROJECT_SOURCE_DIR}/${path}")
            file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${path}/*.cpp")
            list(APPEND sources ${found})
            file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}"
                 "${PROJECT_SOURCE_DIR}/${path}/*.hpp")
            list(APPEND headers ${found})
        else()
            list(APPEND headers ${path})
        endif()
    endforeach()
    if(sources)
        add_library(${name} STATIC ${sources})
        vt_include_root(${name} PUBLIC ${L_DIRS})
        target_link_libraries(${name} PUBLIC ${L_LIBS})
    else()
        add_library(${name} INTERFACE)
        vt_include_root(${name} INTERFACE ${L_DIRS})
        target_link_libraries(${name} INTERFACE ${L_LIBS})
    endif()

    list(SORT headers)
    set(text "// Generated: every header of ${name}, compiled in that layer's view of the tree.\n")
    foreach(header IN LISTS headers)
        string(APPEND text "#include \"${header}\"\n")
    endforeach()
    set(check "${PROJECT_BINARY_DIR}/layers/${name}_headers.cpp")
    file(CONFIGURE OUTPUT "${check}" CONTENT "${text}")
    add_library(${name}_headers OBJECT "${check}")
    target_link_libraries(${name}_headers PRIVATE ${name})
endfunction()

# vt_test_suite(NAME DIR dir LIBS lib...): one GoogleTest binary for a folder of tests,
# each test case discovered as its own CTest test so the suite runs in parallel.
# Tests see the whole tree (their own helpers are included as "tests/...").
function(vt_test_suite name)
    cmake_parse_arguments(T "" "DIR" "LIBS" ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${T_DIR}/*.cpp")
    if(NOT found)
        return()
    endif()
    add_executable(${name} ${found})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${name} PRIVATE
        VT_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VT_BINARY_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
