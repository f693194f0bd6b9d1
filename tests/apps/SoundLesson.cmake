# The sound lesson heard: a tour of its buttons (the lesson alone, so no menu music plays over
# it) run with --audio-out, and the recording measured window by
# window with wav_levels. The narration is heard while it plays (and is the narration, from
# where it has got to), Pause and Rejouer bring silence, Play brings it back from where it
# stopped, and the effects toggle swaps the narration for the pond's sounds.
# Variables: KITAB, LEVELS, CONTENT, TOURS, WORK.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${KITAB} run --content ${CONTENT} --settings ${WORK}/settings.json
                        --tour ${TOURS}/lesson_son_heard.json --audio-out ${WORK}/lesson.wav
                RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _code EQUAL 0)
  message(FATAL_ERROR "the sound lesson's tour: exit ${_code}\n${_out}${_err}")
endif()

# level(START END OUT_DB OUT_AT OUT_MATCH [CLIP]): the window's level, and where in the clip
# (the narration unless named) it best matches and how well.
function(level start end db at match)
  set(_clip lesson_son_narration)
  if(ARGC GREATER 5)
    set(_clip ${ARGV5})
  endif()
  execute_process(COMMAND ${LEVELS} ${WORK}/lesson.wav --match
                          ${CONTENT}/sounds/${_clip}.ogg ${start} ${end}
                  RESULT_VARIABLE _code OUTPUT_VARIABLE _line)
  if(NOT _code EQUAL 0 OR NOT _line MATCHES "(-?[0-9.]+) dBFS match ([0-9.]+) s ([0-9.]+)")
    message(FATAL_ERROR "wav_levels: ${_line}")
  endif()
  set(${db} ${CMAKE_MATCH_1} PARENT_SCOPE)
  set(${at} ${CMAKE_MATCH_2} PARENT_SCOPE)
  set(${match} ${CMAKE_MATCH_3} PARENT_SCOPE)
  message("${start}..${end}: ${_line}")
endfunction()

function(expect_narration start end from)
  level(${start} ${end} _db _at _match)
  if(_db LESS -30 OR _match LESS 0.9)
    message(FATAL_ERROR "${start}..${end} s: the narration should be heard (${_db} dBFS, match ${_match})")
  endif()
  math(EXPR _lo "${from} - 60")
  math(EXPR _hi "${from} + 60")
  # Milliseconds into the narration, within 60 ms of where it should have got to.
  string(REGEX REPLACE "^([0-9]+)\\.([0-9][0-9][0-9]).*" "\\1\\2" _ms "${_at}")
  math(EXPR _ms "${_ms}")
  if(_ms LESS _lo OR _ms GREATER _hi)
    message(FATAL_ERROR "${start}..${end} s: the narration is heard from ${_at} s, not ${from} ms")
  endif()
endfunction()

function(expect_silence start end)
  level(${start} ${end} _db _at _match)
  if(NOT _db LESS -60)
    message(FATAL_ERROR "${start}..${end} s: expected silence, heard ${_db} dBFS")
  endif()
endfunction()

function(expect_effects start end)
  level(${start} ${end} _db _at _match)
  level(${start} ${end} _db _at _water lesson_son_effet_eau)
  level(${start} ${end} _db _at _birds lesson_son_effet_oiseaux)
  if(_db LESS -40 OR NOT _match LESS 0.3 OR _water LESS 0.5 OR _birds LESS 0.5)
    message(FATAL_ERROR "${start}..${end} s: expected the pond's water and birds, not the narration "
                        "(${_db} dBFS, narration ${_match}, water ${_water}, birds ${_birds})")
  endif()
endfunction()

# Windows where the narration speaks (it is silent at 1.2-1.4 s and 2.5-3.6 s of its clip).
expect_narration(3.25 3.95 250)    # Jouer at 3.0: from the start
expect_effects(4.1 4.9)            # the effects toggle at 4.0 mutes it; the pond is heard
expect_narration(5.05 5.45 2050)   # the narration toggle at 5.0: it kept its place while muted
expect_silence(5.6 6.4)            # Pause at 5.5
expect_narration(7.7 8.4 3700)     # Jouer at 6.5: on from where Pause left it, 2.5 s in
expect_silence(8.6 9.4)            # Rejouer at 8.5 stops and rewinds
expect_narration(9.75 10.45 250)   # Jouer at 9.5: from the start again
