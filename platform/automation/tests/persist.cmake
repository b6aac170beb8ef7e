# Persistence, form files, registry and module loading.
fk_add_test(registry_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/registry_test.cpp LIBS formkit)
fk_add_test(form_text_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/form_text_test.cpp LIBS formkit)
fk_add_test(property_bag_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/property_bag_test.cpp LIBS formkit)
fk_add_test(registry_thread_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/registry_thread_test.cpp LIBS formkit LABELS threads)
