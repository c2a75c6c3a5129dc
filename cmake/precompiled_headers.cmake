# Precompiled headers: nearly every translation unit parses the same Qt, QCoro, JSON and standard
# library headers (and the tests GoogleTest), which took most of a cold build. Each layer compiles
# one header set once; the programs on top of it reuse that layer's precompiled header, which
# needs the same compiler flags (GCC refuses a header built with others: -Winvalid-pch, an error
# here with -Werror). Configure with -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON to check that every
# file still includes what it uses.

# Stable headers that most of the core reads.
set(SONORELL_PCH_CORE
  <algorithm> <chrono> <functional> <map> <memory> <optional> <string> <utility> <variant> <vector>
  <QByteArray> <QColor> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList>
  <QObject> <QPointer> <QSet> <QString> <QStringList> <QTimer> <QUrl> <QUuid> <QVariant>
  <qcoro/qcorotask.h>
  <nlohmann/json.hpp>)
# What the widgets add.
set(SONORELL_PCH_WIDGETS
  <QApplication> <QEvent> <QFont> <QHBoxLayout> <QImage> <QLabel> <QLinearGradient> <QMouseEvent>
  <QPainter> <QPainterPath> <QVBoxLayout> <QWidget>)
# What the tests add.
set(SONORELL_PCH_TESTS
  <gtest/gtest.h> <gmock/gmock.h> <QSignalSpy> <QTemporaryDir> <QTest>)

# Gives `target` its own precompiled header of the listed sets.
function(sonorell_precompile target)
  set(headers)
  foreach(set ${ARGN})
    list(APPEND headers ${SONORELL_PCH_${set}})
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
