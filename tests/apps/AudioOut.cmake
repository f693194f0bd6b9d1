# `kitab run --audio-out FILE`: the whole run's sound as a 48 kHz stereo WAV file, as long as
# the run, written even when the tour fails; a folder that cannot take it is an error.
# Variables: KITAB, LEVELS, CONTENT, WORK.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/short.json [=[{"name": "short", "steps": [{"at": 1.5, "expect": {"activeScene": "intro"}}]}]=])
file(WRITE ${WORK}/failing.json [=[{"name": "failing", "steps": [{"at": 0.5, "expect": {"activeScene": "nowhere"}}]}]=])
set(_common --content ${CONTENT} --settings ${WORK}/settings.json)

execute_process(COMMAND ${KITAB} run ${_common} --tour ${WORK}/short.json --audio-out ${WORK}/short.wav
                RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _code EQUAL 0 OR NOT _out MATCHES "- sound [^\n]*short.wav")
  message(FATAL_ERROR "--audio-out: exit ${_code}\n${_out}${_err}")
endif()
file(READ ${WORK}/short.wav _head LIMIT 44 HEX)
# RIFF....WAVEfmt , PCM, 2 channels, 48000 Hz, 16 bits.
string(SUBSTRING "${_head}" 0 8 _riff)
string(SUBSTRING "${_head}" 44 4 _channels)
string(SUBSTRING "${_head}" 48 8 _rate)
string(SUBSTRING "${_head}" 68 4 _bits)
if(NOT _riff STREQUAL "52494646" OR NOT _channels STREQUAL "0200" OR NOT _rate STREQUAL "80bb0000"
   OR NOT _bits STREQUAL "1000")
  message(FATAL_ERROR "short.wav is not 48 kHz 16-bit stereo PCM: ${_head}")
endif()
file(SIZE ${WORK}/short.wav _size)
# 1.5 s of 4-byte frames after a 44-byte header, give or take a frame of 1/60 s.
math(EXPR _frames "(${_size} - 44) / 4")
if(_frames LESS 70400 OR _frames GREATER 73600)
  message(FATAL_ERROR "short.wav holds ${_frames} frames, not about 1.5 s of 48 kHz")
endif()
execute_process(COMMAND ${LEVELS} ${WORK}/short.wav 0 1.5 RESULT_VARIABLE _code OUTPUT_VARIABLE _lv)
if(NOT _code EQUAL 0 OR NOT _lv MATCHES "dBFS")
  message(FATAL_ERROR "wav_levels cannot read short.wav: ${_lv}")
endif()

execute_process(COMMAND ${KITAB} run ${_common} --tour ${WORK}/failing.json --audio-out ${WORK}/failing.wav
                RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _code EQUAL 1 OR NOT EXISTS ${WORK}/failing.wav)
  message(FATAL_ERROR "a failing tour should exit 1 and still write its sound: ${_code}\n${_out}${_err}")
endif()

execute_process(COMMAND ${KITAB} run ${_common} --tour ${WORK}/short.json
                        --audio-out ${WORK}/no/such/folder/x.wav
                RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _code EQUAL 1 OR NOT _err MATCHES "cannot write the sound to")
  message(FATAL_ERROR "an unwritable --audio-out should fail: ${_code}\n${_out}${_err}")
endif()
