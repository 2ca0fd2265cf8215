# The build's own tools (corvalux_encipher, stagescope_make_library) run while
# the build runs and are not part of the product: they are built without the
# sanitizers and the fuzzers' instrumentation, so that an instrumented build
# finishes. ThreadSanitizer in a tool sees Qt's uninstrumented thread pool and
# stops the build on what it reports there; the tests, not the tools, are where
# the sanitizers look at our code.
#
#   host_tool(<target>)
#
# Takes the -fsanitize... options, which add_compile_options and
# add_link_options gave the target, off it again. A host tool links only host
# targets (common_host in place of common).
function(host_tool target)
    foreach(property COMPILE_OPTIONS LINK_OPTIONS)
        get_target_property(options ${target} ${property})
        if(options)
            list(FILTER options EXCLUDE REGEX "^-fsanitize")
            set_property(TARGET ${target} PROPERTY ${property} ${options})
        endif()
    endforeach()
endfunction()
