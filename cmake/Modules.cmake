# Both programs are made of modules, one folder and one static library each.
# A module's public headers (its folder) are what the modules that use it may
# include; the headers in its internal/ folder are its own, so a module that
# reaches into another's internals does not compile.
#
#   program_module(<program> <name> [USES <modules>] [PUBLIC_USES <modules>]
#                  [LIBS <libraries>] [PRIVATE_LIBS <libraries>])
#
# Builds the folder <name>/ of the calling folder (every source but main.cpp)
# into <program>_<name>. A module named in USES is linked privately: the
# module compiles against it, its users do not. PUBLIC_USES is for a module
# that a public header of this one includes, which its users then see too.
# LIBS are handed on to the users, PRIVATE_LIBS are not. <program>_internals
# opens every internal folder of the program to the tests, fuzzers and
# benchmarks that try a module's inside on its own.
function(program_module program name)
    cmake_parse_arguments(M "" "" "USES;PUBLIC_USES;LIBS;PRIVATE_LIBS" ${ARGN})
    set(target ${program}_${name})
    set(folder ${CMAKE_CURRENT_SOURCE_DIR}/${name})
    file(GLOB sources CONFIGURE_DEPENDS
        ${folder}/*.cpp ${folder}/*.h ${folder}/internal/*.h)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${folder} PRIVATE ${folder}/internal)
    if(NOT TARGET ${program}_internals)
        add_library(${program}_internals INTERFACE)
    endif()
    target_include_directories(${program}_internals INTERFACE ${folder}/internal)
    foreach(use ${M_PUBLIC_USES})
        target_link_libraries(${target} PUBLIC ${program}_${use})
    endforeach()
    foreach(use ${M_USES})
        target_link_libraries(${target} PRIVATE ${program}_${use})
    endforeach()
    if(M_LIBS)
        target_link_libraries(${target} PUBLIC ${M_LIBS})
    endif()
    if(M_PRIVATE_LIBS)
        target_link_libraries(${target} PRIVATE ${M_PRIVATE_LIBS})
    endif()
    set_target_properties(${target} PROPERTIES LINK_INTERFACE_MULTIPLICITY 4)
endfunction()
