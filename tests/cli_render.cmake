# Runs keldra-cli render as a script comparing frames with the game would:
# the frame of a map file and of its built PWAD, from player 1's start and
# from --at, at both scales, the counts printed, and the errors a user
# makes, each with its exit status (2 for usage, 1 for what cannot be read).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
if(NOT EXISTS ${IWAD})
    message("SKIPPED: ${IWAD} is not installed")
    return()
endif()

# A room 256 square with a pillar, player 1 at (64, 128) facing north (as a
# thing is placed); the same room without a start.
set(room "grid 0\nsector 0 0 0 256 256 256 256 0\nsector 160 96 160 160 192 160 192 96\n")
file(WRITE ${WORK}/room.kms "${room}thing 0 64 128\nsave room.kdm\n")
file(WRITE ${WORK}/nostart.kms "${room}save nostart.kdm\n")
foreach(script room nostart)
    execute_process(COMMAND ${CLI} script ${script}.kms WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "script ${script}.kms failed (${rc}): ${err}")
    endif()
endforeach()
execute_process(COMMAND ${CLI} build room.kdm WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "build of room.kdm failed (${rc}): ${err}")
endif()

# Runs render in the work folder and checks its status and what it printed.
function(render expected_rc expected_out)
    execute_process(COMMAND ${CLI} render ${ARGN} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                    ERROR_VARIABLE err)
    if(NOT rc EQUAL expected_rc OR NOT out MATCHES "${expected_out}")
        message(FATAL_ERROR "render ${ARGN}: status ${rc} (not ${expected_rc}), printed:\n${out}\n${err}")
    endif()
    set(render_err "${err}" PARENT_SCOPE)
endfunction()

# A binary PPM of the size given, or a failure naming what it holds instead.
function(expect_ppm file width height)
    file(SIZE ${WORK}/${file} size)
    file(READ ${WORK}/${file} header LIMIT 15)
    set(expected_header "P6\n${width} ${height}\n255\n")
    string(LENGTH "${expected_header}" header_size)
    math(EXPR expected_size "${header_size} + ${width} * ${height} * 3")
    string(SUBSTRING "${header}" 0 ${header_size} header)
    if(NOT header STREQUAL expected_header OR NOT size EQUAL expected_size)
        message(FATAL_ERROR "${file}: ${size} bytes beginning '${header}', not a ${width}x${height} PPM")
    endif()
endfunction()

# The frame from the start: its counts one a line, nothing else printed.
set(counts "^visplanes [0-9]+\ndrawsegs [0-9]+\nvissprites [0-9]+\nopenings [0-9]+\nsolidsegs [0-9]+\n$")
render(0 "${counts}" room.kdm -o start.ppm --iwad ${IWAD} --counts)
expect_ppm(start.ppm 320 200)
# The built PWAD's level is the same frame; so is --at at the start's place
# and facing, while another place is another frame.
render(0 "^$" room.wad MAP01 -o wad.ppm --iwad ${IWAD})
render(0 "^$" room.kdm --at 64 128 90 -o at.ppm --iwad ${IWAD})
render(0 "^$" room.kdm --iwad ${IWAD} -o turned.ppm --at 64 128 -90)
file(SHA256 ${WORK}/start.ppm start)
foreach(same wad at)
    file(SHA256 ${WORK}/${same}.ppm frame)
    if(NOT frame STREQUAL start)
        message(FATAL_ERROR "${same}.ppm is not the frame from the start")
    endif()
endforeach()
file(SHA256 ${WORK}/turned.ppm turned)
if(turned STREQUAL start)
    message(FATAL_ERROR "--at 64 128 -90 drew the frame facing north")
endif()
# Twice the size with the same algorithm; a map without a start from --at.
render(0 "^$" room.kdm -o big.ppm --iwad ${IWAD} --scale 2)
expect_ppm(big.ppm 640 400)
render(0 "${counts}" nostart.kdm --at 32 32 45 --counts -o nostart.ppm --iwad ${IWAD})
expect_ppm(nostart.ppm 320 200)

# Usage errors: nothing is drawn.
foreach(args "" "room.kdm" "room.kdm -o" "room.kdm -o x.ppm --scale 3" "room.kdm -o x.ppm --scale"
        "room.kdm -o x.ppm --at 1 2" "room.kdm -o x.ppm --at 1 2 east" "room.kdm -o x.ppm --at 1.5 2 0"
        "room.kdm -o x.ppm --skill 6" "room.kdm -o x.ppm --fast" "room.wad MAP01 extra -o x.ppm"
        "room.kdm -o x.ppm --iwad")
    separate_arguments(list UNIX_COMMAND "${args}")
    render(2 "^$" ${list})
    if(EXISTS ${WORK}/x.ppm)
        message(FATAL_ERROR "render ${args} wrote x.ppm")
    endif()
endforeach()
# What cannot be read or drawn: a missing map, WAD, level or IWAD, a map
# without a start and no --at, a frame that cannot be written.
render(1 "^$" missing.kdm -o x.ppm --iwad ${IWAD})
render(1 "^$" missing.wad MAP01 -o x.ppm --iwad ${IWAD})
render(1 "^$" room.wad MAP07 -o x.ppm --iwad ${IWAD})
render(1 "^$" room.kdm -o x.ppm --iwad missing.wad)
render(1 "^$" room.kdm -o x.ppm)  # no doom2.wad in the work folder
render(1 "^$" nostart.kdm -o x.ppm --iwad ${IWAD})
if(NOT render_err MATCHES "--at")
    message(FATAL_ERROR "a map without a start does not point to --at: ${render_err}")
endif()
render(1 "^$" room.kdm -o ${WORK}/no/such/folder/x.ppm --iwad ${IWAD})
if(EXISTS ${WORK}/x.ppm)
    message(FATAL_ERROR "a failed render wrote x.ppm")
endif()
