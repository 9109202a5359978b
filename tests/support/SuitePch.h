// Precompiled once for every suite when the compiler is clang: the Qt and QCoro headers nearly
// every suite includes. Only outside headers, so that a change to the code rebuilds no
// precompiled header, and a suite still includes everything it uses.
#pragma once
#include <QAbstractButton>
#include <QBoxLayout>
#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QListView>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QtTest>
#include <QCoroNetwork>
#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>
