# Writes the package's copyright file in the machine-readable Debian form from LICENSE, so that the
# two always agree.
# Usage: cmake -DLICENSE=path -DOUTPUT=path -P make-copyright.cmake
file(STRINGS "${LICENSE}" lines ENCODING UTF-8)
set(notice "")
set(body "")
foreach(line IN LISTS lines)
    if(line MATCHES "^Copyright \\(c\\) (.+)$")
        set(notice "${CMAKE_MATCH_1}")
    elseif(notice STREQUAL "" OR (body STREQUAL "" AND line STREQUAL ""))
        # The title above the notice, and the empty line under it.
    elseif(line STREQUAL "")
        string(APPEND body " .\n")
    else()
        string(APPEND body " ${line}\n")
    endif()
endforeach()
if(notice STREQUAL "" OR NOT body MATCHES "^ Permission is hereby granted")
    message(FATAL_ERROR "${LICENSE} is not the MIT licence with a copyright line")
endif()

# Debian's name for the licence that SPDX calls MIT is Expat.
file(WRITE "${OUTPUT}" "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Orvik

Files: *
Copyright: ${notice}
License: Expat

License: Expat
${body}")
