# The message catalogue of the command line. Its texts are the English
# strings given to Translate(), TranslatePlural(), TranslatedLater() and
# LineTexts::Translated() in src/cli/ and app/.
#
#   MODE=update: extracts them into po/torvik2pat.pot and merges that into
#     every po/LANG.po (new texts come untranslated, changed ones fuzzy);
#     run it as `cmake --build build --target update-po`, then translate.
#   MODE=check: fails when a text of the sources has no translation, or a
#     fuzzy one, in a po/LANG.po, or when a translation does not keep the
#     places (%s) of its text.
#
#   cmake -DSOURCE_DIR=... -DMODE=update|check [-DWORK_DIR=...] -P po/messages.cmake
find_program(XGETTEXT xgettext REQUIRED)
find_program(MSGMERGE msgmerge REQUIRED)
find_program(MSGCMP msgcmp REQUIRED)
find_program(MSGFMT msgfmt REQUIRED)
find_program(MSGATTRIB msgattrib REQUIRED)

file(GLOB sources RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/src/cli/*.h" "${SOURCE_DIR}/src/cli/*.cc" "${SOURCE_DIR}/app/*.cc")
list(SORT sources)
file(GLOB catalogues "${SOURCE_DIR}/po/*.po")

if(MODE STREQUAL "update")
  set(template "${SOURCE_DIR}/po/torvik2pat.pot")
elseif(MODE STREQUAL "check")
  set(template "${WORK_DIR}/torvik2pat-check.pot")
else()
  message(FATAL_ERROR "MODE must be update or check")
endif()

execute_process(
  COMMAND "${XGETTEXT}" --language=C++ --from-code=UTF-8 -k --keyword=Translate
    --keyword=TranslatePlural:1,2 --keyword=TranslatedLater
    --keyword=Translated --add-comments=TRANSLATORS:
    --add-location=file --package-name=torvik2pat --msgid-bugs-address= --output=${template}
    ${sources}
  WORKING_DIRECTORY "${SOURCE_DIR}"
  RESULT_VARIABLE status
  ERROR_VARIABLE complaints)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "xgettext failed:\n${complaints}")
endif()

set(failed "")
foreach(catalogue ${catalogues})
  if(MODE STREQUAL "update")
    execute_process(COMMAND "${MSGMERGE}" --quiet --update --backup=none "${catalogue}" "${template}"
      RESULT_VARIABLE status)
    if(status EQUAL 0)
      # Texts the sources no longer have go.
      execute_process(COMMAND "${MSGATTRIB}" --no-obsolete --output-file=${catalogue} ${catalogue}
        RESULT_VARIABLE status)
    endif()
  else()
    # Untranslated and fuzzy entries count as missing.
    execute_process(COMMAND "${MSGCMP}" "${catalogue}" "${template}" RESULT_VARIABLE status)
    if(status EQUAL 0)
      execute_process(COMMAND "${MSGFMT}" --check --output-file=/dev/null "${catalogue}"
        RESULT_VARIABLE status)
    endif()
  endif()
  if(NOT status EQUAL 0)
    list(APPEND failed "${catalogue}")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "messages missing or wrong in: ${failed}")
endif()
