# Precompiled headers (ZAMPO_PCH, on by default): the Qt headers that most sources
# of a library include are compiled once per library instead of once per source.
# Only the build changes: every source still includes what it uses, so a build
# without precompiled headers compiles the same code.
#
# The test programs share two precompiled headers (one with the widgets, one
# without) made by two empty donor libraries. A test whose definitions differ from
# its donor's in a way the headers test (QT_NETWORK_LIB, say) is still correct:
# the compiler then ignores the precompiled header and reads the text.

set(ZAMPO_PCH_CORE
  <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QHash> <QList> <QMap> <QObject>
  <QString> <QStringList> <QVariant>
  <QSqlDatabase> <QSqlError> <QSqlQuery> <QSqlRecord>)
set(ZAMPO_PCH_WIDGETS
  <QApplication> <QComboBox> <QDateTimeEdit> <QDialog> <QFrame> <QHBoxLayout> <QHeaderView>
  <QKeyEvent> <QLabel> <QLineEdit> <QListWidget> <QMessageBox> <QPushButton> <QTableView>
  <QTimer> <QToolButton> <QVBoxLayout> <QWidget>)
set(ZAMPO_PCH_TEST <QSignalSpy> <QTemporaryDir> <QTest>)

# zampo_precompile(TARGET [WIDGETS] [TEST] [HEADERS h...]): the target's own
# precompiled header: the core Qt headers, the widgets' when asked, and more.
function(zampo_precompile target)
  if(NOT ZAMPO_PCH)
    return()
  endif()
  cmake_parse_arguments(P "WIDGETS;TEST" "" "HEADERS" ${ARGN})
  set(headers ${ZAMPO_PCH_CORE})
  if(P_WIDGETS)
    list(APPEND headers ${ZAMPO_PCH_WIDGETS})
  endif()
  if(P_TEST)
    list(APPEND headers ${ZAMPO_PCH_TEST})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers} ${P_HEADERS})
endfunction()

# Whether a target links Qt6::Widgets, directly or through the project's libraries.
function(zampo_links_widgets out)
  set(pending ${ARGN})
  set(seen "")
  set(found FALSE)
  while(pending AND NOT found)
    list(POP_FRONT pending item)
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(item STREQUAL "Qt6::Widgets")
      set(found TRUE)
    elseif(TARGET ${item})
      get_target_property(imported ${item} IMPORTED)
      if(NOT imported)
        get_target_property(libs ${item} LINK_LIBRARIES)
        if(libs)
          list(APPEND pending ${libs})
        endif()
      endif()
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
