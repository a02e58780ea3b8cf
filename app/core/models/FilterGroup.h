#pragma once

#include "core/models/JsonParser.h"

#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

namespace velmo {

// One value of a filter dimension. An item without an id has the id "null", which is what the
// listing request then sends.
struct FilterItem {
    QString id;
    QString name;
};

// One dimension by which the catalogue can be filtered. A selection in a marlo group is sent as
// "tf" instead of the group's own key.
struct FilterGroup {
    QString key;
    QString name;
    QList<FilterItem> items;
    bool isMarlo = false;

    // The own catalogue's answer: every member but "ok" is a group, in the member order of the
    // body (of a repeated member, its first place and last value).
    static QList<FilterGroup> fromVelmoJson(QByteArrayView body, JsonParser *parser = nullptr);
    // The second catalogue's answer: {"groups": [{key, name, items}]}.
    static QList<FilterGroup> fromMarloJson(const QJsonObject &json);

    // The same, appending group by group: when a later group fails to decode, the groups before
    // it are already in `into` and the DecodeError is still thrown. A body that is not JSON
    // throws JsonSyntaxError and appends nothing.
    static void appendVelmoJson(
        QByteArrayView body, QList<FilterGroup> &into, JsonParser *parser = nullptr);
    static void appendMarloJson(const QJsonObject &json, QList<FilterGroup> &into);
    static void appendMarloJsonText(
        QByteArrayView body, QList<FilterGroup> &into, JsonParser *parser = nullptr);
};

using FilterGroupsPtr = std::shared_ptr<const QList<FilterGroup>>;

} // namespace velmo
