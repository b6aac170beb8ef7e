# Object model: interfaces, variants, dispatch, dispatch tables, events, type descriptions, font,
# picture and colours.
fk_add_test(objmodel_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/com_object_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/variant_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dispatch_table_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/connection_point_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/type_info_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/std_font_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/std_picture_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ole_color_test.cpp
  LIBS formkit)
fk_add_test(objmodel_thread_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/objmodel_threads_test.cpp
  LIBS formkit
  LABELS threads)
