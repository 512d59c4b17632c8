cmake_minimum_required(VERSION 3.22)
# Checks that each part of the source uses only what it may: the engine no Qt and nothing of the
# programs, each folder of the window only the folders below it. Run as
#   cmake -DSOURCE_DIR=<src> [-DLINK_GRAPH=<file>] -P check_includes.cmake
# A part's own folder is always allowed, and so are the standard library's and ICU's headers.
#
# Includes are followed all the way down: a project header (found under SOURCE_DIR by its path,
# or beside the file that includes it) brings in what it includes, so a part may not reach a
# forbidden header through one it may use. A breach is told with the chain that reaches it.
#
# LINK_GRAPH, written when the project is configured (tests/layout/CMakeLists.txt), holds the
# targets built from SOURCE_DIR: a line "target|its sources|the project targets it links" each.
# Every target reached through a part's links must belong to parts it may use as well.

# part | project folders it may include | may it include Qt?
set(parts
    "swatch|swatch|no"
    "markup|swatch|no"
    "locale||no"
    "settings_values||yes"
    "presets|swatch markup settings_values|yes"
    "cli|swatch markup settings_values presets locale|yes"
    "picker|swatch markup|yes"
    "about|swatch markup|yes"
    "app/preview|swatch markup|yes"
    "app/settings|swatch markup settings_values presets|yes"
    "app/jobs|swatch markup settings_values app/preview app/settings|yes"
    "app/colours|swatch markup|yes"
    "app/window|swatch markup settings_values presets picker about app/preview app/settings app/jobs app/colours|yes"
    "app/startup|swatch markup settings_values presets locale picker about app/preview app/settings app/jobs app/colours app/window|yes"
)

if(NOT IS_DIRECTORY "${SOURCE_DIR}")
    message(FATAL_ERROR "SOURCE_DIR is not a folder: '${SOURCE_DIR}'")
endif()

set(project_folders "")
foreach(entry IN LISTS parts)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 part)
    list(APPEND project_folders ${part})
endforeach()

# The part a path under SOURCE_DIR belongs to, the longest folder that holds it; empty for none
# (the headers at the top, app_info.h and the like, which any part may use).
function(owner_of path out)
    set(owner "")
    set(longest 0)
    foreach(folder IN LISTS project_folders)
        string(LENGTH "${folder}" length)
        if(path MATCHES "^${folder}/" AND length GREATER longest)
            set(owner ${folder})
            set(longest ${length})
        endif()
    endforeach()
    set(${out} "${owner}" PARENT_SCOPE)
endfunction()

# Reads a file's includes once: the project headers it includes (paths under SOURCE_DIR) into
# project_includes_<path>, and its Qt headers into qt_includes_<path>.
function(read_includes path)
    if(DEFINED project_includes_${path})
        return()
    endif()
    get_filename_component(folder "${SOURCE_DIR}/${path}" DIRECTORY)
    file(STRINGS "${SOURCE_DIR}/${path}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    set(project "")
    set(qt "")
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "include[ \t]*([<\"])([^>\"]+)[>\"]")
            continue()
        endif()
        set(quote "${CMAKE_MATCH_1}")
        set(header "${CMAKE_MATCH_2}")
        if(header MATCHES "^Q" OR header MATCHES "^qt" OR header MATCHES "^Qt")
            list(APPEND qt "${header}")
            continue()
        endif()
        # As the compiler looks: a quoted header beside the file first, then under SOURCE_DIR.
        set(found "")
        if(quote STREQUAL "\"" AND EXISTS "${folder}/${header}"
           AND NOT IS_DIRECTORY "${folder}/${header}")
            file(REAL_PATH "${folder}/${header}" found)
        elseif(EXISTS "${SOURCE_DIR}/${header}" AND NOT IS_DIRECTORY "${SOURCE_DIR}/${header}")
            file(REAL_PATH "${SOURCE_DIR}/${header}" found)
        endif()
        if(found STREQUAL "")
            continue() # the standard library, ICU, a moc file
        endif()
        file(RELATIVE_PATH found "${source_root}" "${found}")
        if(found MATCHES "^\\.\\./")
            continue() # outside SOURCE_DIR
        endif()
        list(APPEND project "${found}")
    endforeach()
    set(project_includes_${path} "${project}" PARENT_SCOPE)
    set(qt_includes_${path} "${qt}" PARENT_SCOPE)
endfunction()

file(REAL_PATH "${SOURCE_DIR}" source_root)

# The shortest chain found so far for each breach, keyed by the part and the include that
# crosses the boundary, so that one header everybody includes is told once.
set(breaches "")
macro(note_breach key text)
    set(breach_key "${key}")
    set(breach_text "${text}")
    if(NOT DEFINED breach_${breach_key})
        list(APPEND breaches "${breach_key}")
        set(breach_${breach_key} "${breach_text}")
    else()
        string(LENGTH "${breach_${breach_key}}" known)
        string(LENGTH "${breach_text}" length)
        if(length LESS known)
            set(breach_${breach_key} "${breach_text}")
        endif()
    endif()
endmacro()

foreach(entry IN LISTS parts)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 part)
    list(GET fields 1 allowed)
    list(GET fields 2 qt_allowed)
    string(REPLACE " " ";" allowed "${allowed}")
    list(APPEND allowed ${part})
    file(GLOB_RECURSE sources RELATIVE "${source_root}"
         "${source_root}/${part}/*.h" "${source_root}/${part}/*.cpp")
    foreach(source IN LISTS sources)
        owner_of("${source}" owner)
        if(NOT owner STREQUAL part)
            continue() # a folder of its own inside this one (app/ holds several)
        endif()
        # Breadth first, so that the chain told is a shortest one.
        set(queue "${source}")
        set(seen "${source}")
        set(chain_${source} "${source}")
        while(queue)
            list(POP_FRONT queue file)
            read_includes("${file}")
            if(qt_allowed STREQUAL "no" AND NOT "${qt_includes_${file}}" STREQUAL "")
                list(GET qt_includes_${file} 0 header)
                note_breach("${part}|${file}|${header}"
                            "${chain_${file}} -> <${header}> (no Qt in ${part})")
            endif()
            foreach(header IN LISTS project_includes_${file})
                if(header IN_LIST seen)
                    continue()
                endif()
                list(APPEND seen "${header}")
                set(chain_${header} "${chain_${file}} -> ${header}")
                owner_of("${header}" header_owner)
                if(NOT header_owner STREQUAL "" AND NOT header_owner IN_LIST allowed)
                    # Told at the first header across the boundary; what that one includes is
                    # its own part's business.
                    note_breach("${part}|${file}|${header}"
                                "${chain_${header}} (${part} may not use ${header_owner})")
                    continue()
                endif()
                list(APPEND queue "${header}")
            endforeach()
        endwhile()
        foreach(file IN LISTS seen)
            unset(chain_${file})
        endforeach()
    endforeach()
endforeach()

set(failures "")
foreach(key IN LISTS breaches)
    list(APPEND failures "${breach_${key}}")
endforeach()

# The link graph: each target's parts are those of its sources; every project target it links,
# directly or through another, must belong to parts that each of its own parts may use.
if(DEFINED LINK_GRAPH)
    file(STRINGS "${LINK_GRAPH}" graph)
    set(targets "")
    foreach(line IN LISTS graph)
        string(REPLACE "|" ";" fields "${line}")
        list(LENGTH fields count)
        if(NOT count EQUAL 3)
            message(FATAL_ERROR "Not a line of the link graph: '${line}'")
        endif()
        list(GET fields 0 target)
        list(GET fields 1 target_sources)
        list(GET fields 2 target_links)
        string(REPLACE " " ";" target_sources "${target_sources}")
        string(REPLACE " " ";" target_links "${target_links}")
        list(APPEND targets ${target})
        set(target_parts_${target} "")
        foreach(source IN LISTS target_sources)
            owner_of("${source}" owner)
            if(NOT owner STREQUAL "")
                list(APPEND target_parts_${target} ${owner})
            endif()
        endforeach()
        list(REMOVE_DUPLICATES target_parts_${target})
        set(target_links_${target} "${target_links}")
    endforeach()
    foreach(entry IN LISTS parts)
        string(REPLACE "|" ";" fields "${entry}")
        list(GET fields 0 part)
        list(GET fields 1 allowed_${part})
        string(REPLACE " " ";" allowed_${part} "${allowed_${part}}")
        list(APPEND allowed_${part} ${part})
    endforeach()
    foreach(target IN LISTS targets)
        foreach(part IN LISTS target_parts_${target})
            set(queue ${target})
            set(seen ${target})
            set(chain_${target} "${target}")
            while(queue)
                list(POP_FRONT queue linker)
                foreach(linked IN LISTS target_links_${linker})
                    if(linked IN_LIST seen OR NOT linked IN_LIST targets)
                        continue()
                    endif()
                    list(APPEND seen ${linked})
                    set(chain_${linked} "${chain_${linker}} -> ${linked}")
                    set(forbidden "")
                    foreach(linked_part IN LISTS target_parts_${linked})
                        if(NOT linked_part IN_LIST allowed_${part})
                            list(APPEND forbidden ${linked_part})
                        endif()
                    endforeach()
                    if(forbidden)
                        list(JOIN forbidden " and " forbidden)
                        list(APPEND failures
                             "links ${chain_${linked}} (${part} may not use ${forbidden})")
                        continue()
                    endif()
                    list(APPEND queue ${linked})
                endforeach()
            endwhile()
        endforeach()
    endforeach()
endif()

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "Includes and links across the layout's boundaries:\n  ${text}")
endif()
message(STATUS "Every part includes and links only what it may use")
