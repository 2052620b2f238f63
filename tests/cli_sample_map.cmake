# Runs keldra-cli on the samples: every sample map is printed and resaved
# byte-identically, the sample map script draws the map it should, and that
# map builds into a sound PWAD.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(GLOB maps ${SAMPLES}/*.kdm)
if(NOT maps)
    message(FATAL_ERROR "no sample maps in ${SAMPLES}")
endif()
foreach(map ${maps})
    get_filename_component(name ${map} NAME)
    execute_process(COMMAND ${CLI} info ${map} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
    if(NOT rc EQUAL 0 OR NOT out MATCHES "MAP[0-9][0-9], [1-9][0-9]* vertices")
        message(FATAL_ERROR "info ${name} failed (${rc}): ${out}")
    endif()
    execute_process(COMMAND ${CLI} resave ${map} ${WORK}/${name} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "resave ${name} failed (${rc})")
    endif()
    file(SHA256 ${map} original)
    file(SHA256 ${WORK}/${name} resaved)
    if(NOT original STREQUAL resaved)
        message(FATAL_ERROR "${name} changed on resaving")
    endif()
endforeach()
# The sample map's text form, whole.
execute_process(COMMAND ${CLI} dump ${SAMPLES}/two_rooms.kdm RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ ${SAMPLES}/../tests/data/two_rooms.dump expected)
if(NOT rc EQUAL 0 OR err OR NOT out STREQUAL expected)
    message(FATAL_ERROR "dump two_rooms.kdm (${rc}): ${err}\n${out}")
endif()
# A file that is not a map, or cut short, is refused with a failure status
# and a message naming it; dump prints nothing of it.
file(WRITE ${WORK}/broken.kdm "KDM nonsense")
execute_process(COMMAND python3 -c "import sys; open(sys.argv[1], 'wb').write(open(sys.argv[2], 'rb').read()[:200])"
                ${WORK}/cut.kdm ${SAMPLES}/two_rooms.kdm)
foreach(command info dump)
    foreach(damaged broken cut)
        execute_process(COMMAND ${CLI} ${command} ${WORK}/${damaged}.kdm RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
        if(rc EQUAL 0 OR out OR NOT err MATCHES "${damaged}.kdm: LoadMapFile")
            message(FATAL_ERROR "${command} of ${damaged}.kdm was not refused (${rc}): ${out} ${err}")
        endif()
    endforeach()
endforeach()

# The sample map script draws its map through the editing operations.
execute_process(COMMAND ${CLI} script ${SAMPLES}/hall.kms WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR err)
    message(FATAL_ERROR "hall.kms failed (${rc}): ${err}")
endif()
execute_process(COMMAND ${CLI} info ${WORK}/hall.kdm RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT out MATCHES "MAP03, 16 vertices, 17 linedefs, 3 sectors, 4 things")
    message(FATAL_ERROR "hall.kms drew: ${out}")
endif()
# Its imp and former human are the kills the game will count; the chainsaw is no item.
if(NOT out MATCHES "totals at skill 3: kills 2, items 0, secrets 0")
    message(FATAL_ERROR "hall.kdm's totals: ${out}")
endif()
file(WRITE ${WORK}/bad.kms "grid 16\nsector 0 0 0 64 64 64\nfrobnicate 1 2\n")
execute_process(COMMAND ${CLI} script ${WORK}/bad.kms RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "line 3: unknown command 'frobnicate'")
    message(FATAL_ERROR "a bad script was not refused (${rc}): ${err}")
endif()

# The drawn map builds into a PWAD the validator finds sound.
execute_process(COMMAND ${CLI} build ${WORK}/hall.kdm -o ${WORK}/hall.wad RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "MAP03, [0-9]+ segs, [0-9]+ subsectors, [0-9]+ nodes")
    message(FATAL_ERROR "build of hall.kdm failed (${rc}): ${out} ${err}")
endif()
execute_process(COMMAND ${CLI} check ${WORK}/hall.wad RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "sound")
    message(FATAL_ERROR "hall.wad is not sound: ${out}")
endif()
# A map without linedefs is refused, and the tool says so with a failure status.
file(WRITE ${WORK}/empty.kms "save empty.kdm\n")
execute_process(COMMAND ${CLI} script ${WORK}/empty.kms WORKING_DIRECTORY ${WORK})
execute_process(COMMAND ${CLI} build ${WORK}/empty.kdm RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "BuildMap: LINEDEF")
    message(FATAL_ERROR "an empty map was built (${rc}): ${err}")
endif()

# Help goes to stdout with success; a failure names the file it concerns.
execute_process(COMMAND ${CLI} --help RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "usage: keldra-cli info" OR NOT out MATCHES "sector X1 Y1 X2 Y2"
   OR NOT out MATCHES "keldra-cli dump MAP.kdm" OR NOT out MATCHES "sidedef LINEDEF right")
    message(FATAL_ERROR "--help failed (${rc}): ${out}")
endif()
execute_process(COMMAND ${CLI} --version RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^keldra-cli [0-9]+\\.[0-9]+")
    message(FATAL_ERROR "--version failed (${rc}): ${out}")
endif()
execute_process(COMMAND ${CLI} frobnicate RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR out OR NOT err MATCHES "usage:")
    message(FATAL_ERROR "a wrong command was not refused with the usage (${rc}): ${out} ${err}")
endif()
foreach(command info dump build)
    execute_process(COMMAND ${CLI} ${command} ${WORK}/missing.kdm RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(rc EQUAL 0 OR NOT err MATCHES "missing.kdm: LoadMapFile")
        message(FATAL_ERROR "${command} of a missing map did not name it (${rc}): ${err}")
    endif()
endforeach()

# Arguments that cannot be meant are refused, failures never end with success,
# and no file of the user's is touched by the temporary files.
file(WRITE ${WORK}/hall.wad.tmp "mine")
execute_process(COMMAND python3 ${SAMPLES}/../tests/fuzz/tiny_iwad.py ${WORK}/tiny.wad)
file(WRITE ${WORK}/not-a-wad.wad "just text")
# Each case: status|message|arguments separated by |.
set(refusals
    "2|--pvs-seconds takes|build|${WORK}/hall.kdm|--pvs-seconds|abc"
    "2|--pvs-seconds takes|build|${WORK}/hall.kdm|--pvs-seconds|-5"
    "1|cannot write the PVS matrix|build|${WORK}/hall.kdm|--pvs-matrix|${WORK}/no/such/folder/m.txt"
    "1|tiny.wad はゲームの IWAD なので置き換えません|build|${WORK}/hall.kdm|-o|${WORK}/tiny.wad"
    "1|not-a-wad.wad はこのマップをビルドした PWAD ではないので置き換えません|build|${WORK}/hall.kdm|-o|${WORK}/not-a-wad.wad"
    "0|^|build|${WORK}/hall.kdm"
    "1|not-a-wad.wad: WAD ファイルではありません|catalogue|${WORK}/not-a-wad.wad"
    "1|missing.wad: ファイルを読み込めません|export-image|texture|WALL|-o|${WORK}/w.ppm|--iwad|${WORK}/missing.wad"
    "1|texture HOLE drawn without its missing patches: NOPATCH|export-image|texture|HOLE|-o|${WORK}/h.ppm|--iwad|${WORK}/tiny.wad"
    "0|^|export-image|texture|WALL|-o|${WORK}/w.ppm|--iwad|${WORK}/tiny.wad")
foreach(case IN LISTS refusals)
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 status)
    list(GET parts 1 message)
    list(SUBLIST parts 2 -1 arguments)
    execute_process(COMMAND ${CLI} ${arguments} RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
    if(NOT rc EQUAL status OR NOT err MATCHES "${message}")
        message(FATAL_ERROR "keldra-cli ${arguments}: status ${rc}, expected ${status} with '${message}': ${err}")
    endif()
endforeach()
execute_process(COMMAND ${CLI} build ${WORK}/hall.kdm -o "" RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT rc EQUAL 2 OR NOT err MATCHES "an empty file name after -o")
    message(FATAL_ERROR "an empty -o was not refused (${rc}): ${err}")
endif()
file(READ ${WORK}/hall.wad.tmp mine)
if(NOT mine STREQUAL "mine")
    message(FATAL_ERROR "a build replaced the user's hall.wad.tmp")
endif()
file(READ ${WORK}/not-a-wad.wad text)
if(NOT text STREQUAL "just text")
    message(FATAL_ERROR "a build replaced a file that is not its PWAD")
endif()
