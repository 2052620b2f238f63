# Runs keldra-cli lint as a project's release script would: one line per
# finding, a failure status only for errors, --fix saving the fixed map, and
# a WAD level read as the editor imports it.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# A room with its player, co-op and deathmatch starts, and a barrel left
# outside it in the void.
set(starts "thing 0 128 128\nthing 1 64 64\nthing 2 64 192\nthing 3 192 64\n")
string(APPEND starts "thing 4 192 192\nthing 4 32 32\nthing 4 32 224\nthing 4 224 32\n")
file(WRITE ${WORK}/barrel.kms "grid 0\nsector 0 0 0 256 256 256 256 0\n${starts}thing 60 512 512\nsave barrel.kdm\n")
# The same room without a player start, built into a PWAD.
file(WRITE ${WORK}/nostart.kms "grid 0\nsector 0 0 0 256 256 256 256 0\nsave nostart.kdm\n")
foreach(script barrel nostart)
    execute_process(COMMAND ${CLI} script ${script}.kms WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "script ${script}.kms failed (${rc}): ${err}")
    endif()
endforeach()
execute_process(COMMAND ${CLI} build nostart.kdm WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "build of nostart.kdm failed (${rc}): ${err}")
endif()

# Runs lint in the work folder (no doom2.wad there) and checks its status and output.
function(lint expected_rc expected_out)
    execute_process(COMMAND ${CLI} lint ${ARGN} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL expected_rc OR NOT out MATCHES "${expected_out}")
        message(FATAL_ERROR "lint ${ARGN}: status ${rc} (not ${expected_rc}), printed:\n${out}\n${err}")
    endif()
    set(lint_out "${out}" PARENT_SCOPE)
    set(lint_err "${err}" PARENT_SCOPE)
endfunction()

# A warning is printed as its four fields and does not fail the run; the
# missing art is said on stderr, not taken for a clean map.
lint(0 "^warning\tthing-in-void\tthing 8\t[^\n]+\n$" barrel.kdm)
if(NOT lint_err MATCHES "doom2.wad")
    message(FATAL_ERROR "lint without the game's art did not say so: ${lint_err}")
endif()
# --fix deletes the barrel and saves; the map then has nothing to report.
lint(0 "^$" barrel.kdm --fix)
if(NOT lint_err MATCHES "1 fixed")
    message(FATAL_ERROR "lint --fix did not report its fix: ${lint_err}")
endif()
execute_process(COMMAND ${CLI} dump barrel.kdm WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE dump)
string(REGEX MATCHALL "\nthing [0-9]+ [^\n]*type=2035" barrels "\n${dump}")
string(REGEX MATCHALL "\nthing " things "\n${dump}")
list(LENGTH things count)
if(barrels OR NOT count EQUAL 8)
    message(FATAL_ERROR "the fixed map does not hold the starts alone:\n${dump}")
endif()
# An error fails the run, for the map file and for the level in its PWAD.
lint(1 "^error\tno-player-start\tmap\t" nostart.kdm)
lint(1 "^error\tno-player-start\tmap\t" nostart.wad MAP01)
# A WAD level is not saved by --fix; a level or file that is not there fails.
lint(2 "^$" nostart.wad MAP01 --fix)
lint(1 "^$" nostart.wad MAP07)
lint(1 "^$" missing.kdm)
lint(2 "^$" barrel.kdm --iwad)
