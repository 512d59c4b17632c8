cmake_minimum_required(VERSION 3.22)
# Checks that each part of the source includes only what it may use: the engine no Qt and nothing
# of the programs, each folder of the window only the folders below it. Run as
#   cmake -DSOURCE_DIR=<src> -P check_includes.cmake
# A part's own folder is always allowed, and so are the standard library's and ICU's headers.

# part | project folders it may include | may it include Qt?
set(parts
    "swatch|swatch|no"
    "markup|swatch|no"
    "presets|swatch markup|yes"
    "cli|swatch markup presets|yes"
    "picker|swatch markup|yes"
    "about|swatch markup|yes"
    "app/preview|swatch markup|yes"
    "app/settings|swatch markup presets|yes"
    "app/jobs|swatch markup app/preview app/settings|yes"
    "app/colours|swatch markup|yes"
    "app/window|swatch markup presets picker about app/preview app/settings app/jobs app/colours|yes"
    "app/startup|swatch markup presets picker about app/preview app/settings app/jobs app/colours app/window|yes"
)
set(project_folders swatch markup presets cli picker about app/preview app/settings app/jobs
    app/colours app/window app/startup)

set(failures "")
foreach(entry IN LISTS parts)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 part)
    list(GET fields 1 allowed)
    list(GET fields 2 qt)
    string(REPLACE " " ";" allowed "${allowed}")
    list(APPEND allowed ${part})
    file(GLOB_RECURSE sources "${SOURCE_DIR}/${part}/*.h" "${SOURCE_DIR}/${part}/*.cpp")
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" includes REGEX "^#include ")
        foreach(line IN LISTS includes)
            if(line MATCHES "^#include [<\"]([^>\"]+)[>\"]")
                set(header "${CMAKE_MATCH_1}")
            else()
                continue()
            endif()
            file(RELATIVE_PATH where "${SOURCE_DIR}" "${source}")
            if(header MATCHES "^Q" OR header MATCHES "^qt" OR header MATCHES "^Qt")
                if(qt STREQUAL "no")
                    list(APPEND failures "${where}: ${header} (no Qt in ${part})")
                endif()
                continue()
            endif()
            set(owner "")
            foreach(folder IN LISTS project_folders)
                if(header MATCHES "^${folder}/")
                    set(owner ${folder})
                endif()
            endforeach()
            if(owner STREQUAL "")
                continue() # the standard library, ICU, a moc file or a header beside the source
            endif()
            if(NOT owner IN_LIST allowed)
                list(APPEND failures "${where}: ${header} (${part} may not use ${owner})")
            endif()
        endforeach()
    endforeach()
endforeach()

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "Includes across the layout's boundaries:\n  ${text}")
endif()
message(STATUS "Every part includes only what it may use")
