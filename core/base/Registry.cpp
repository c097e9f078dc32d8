#include "core/base/Registry.h"

#include <QSettings>
#include <memory>

namespace {

constexpr auto kProgramName = "Ruvol7100";

std::unique_ptr<QSettings>& store() {
    static std::unique_ptr<QSettings> settings;
    return settings;
}

QSettings& settings() {
    auto& s = store();
    if (!s)
        s = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                        QString::fromLatin1(kProgramName), QString::fromLatin1(kProgramName));
    return *s;
}

// QSettings splits names at "/" and "\"; keep them as part of the name.
QString escapeName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        if (c == QLatin1Char('%'))
            out += QLatin1String("%25");
        else if (c == QLatin1Char('/'))
            out += QLatin1String("%2F");
        else if (c == QLatin1Char('\\'))
            out += QLatin1String("%5C");
        else
            out += c;
    }
    return out;
}

QString unescapeName(const QString& name) {
    QString out = name;
    out.replace(QLatin1String("%2F"), QLatin1String("/"));
    out.replace(QLatin1String("%5C"), QLatin1String("\\"));
    out.replace(QLatin1String("%25"), QLatin1String("%"));
    return out;
}

QString matchIgnoringCase(const QStringList& existing, const QString& wanted) {
    for (const QString& name : existing)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name;
    return wanted;
}

// Enters the groups of a backslash-separated section, each matched to an
// existing group without regard to case. Leaves the caller to end them.
int enterSection(QSettings& s, const QString& section) {
    int depth = 0;
    const QStringList parts = section.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        s.beginGroup(matchIgnoringCase(s.childGroups(), escapeName(part)));
        ++depth;
    }
    return depth;
}

struct SectionScope {
    SectionScope(QSettings& s, const QString& section) : settings(s), depth(enterSection(s, section)) {}
    ~SectionScope() {
        for (int i = 0; i < depth; ++i)
            settings.endGroup();
    }
    QString resolveKey(const QString& key) const {
        return matchIgnoringCase(settings.childKeys(), escapeName(key));
    }
    QSettings& settings;
    int depth;
};

} // namespace

namespace Registry {

QString value(const QString& section, const QString& key, const QString& defaultValue) {
    SectionScope scope(settings(), section);
    const QString name = scope.resolveKey(key);
    if (!scope.settings.contains(name))
        return defaultValue;
    return scope.settings.value(name).toString();
}

bool contains(const QString& section, const QString& key) {
    SectionScope scope(settings(), section);
    return scope.settings.contains(scope.resolveKey(key));
}

// A value that is already stored is not written again: any write marks the
// settings dirty, and the next pass of the event loop then rewrites the whole
// file and syncs it to disk (with its lock file), which a long run's progress
// would pay for on every pass.
void setValue(const QString& section, const QString& key, const QString& value) {
    SectionScope scope(settings(), section);
    const QString name = scope.resolveKey(key);
    if (scope.settings.contains(name) && scope.settings.value(name).toString() == value)
        return;
    scope.settings.setValue(name, value);
}

void remove(const QString& section, const QString& key) {
    SectionScope scope(settings(), section);
    scope.settings.remove(scope.resolveKey(key));
}

void removeSection(const QString& section) {
    SectionScope scope(settings(), section);
    scope.settings.remove(QString());
}

QStringList keys(const QString& section) {
    SectionScope scope(settings(), section);
    QStringList out;
    for (const QString& k : scope.settings.childKeys())
        out.append(unescapeName(k));
    return out;
}

QList<std::pair<QString, QString>> entries(const QString& section) {
    SectionScope scope(settings(), section);
    QList<std::pair<QString, QString>> out;
    for (const QString& k : scope.settings.childKeys())
        out.append({unescapeName(k), scope.settings.value(k).toString()});
    return out;
}

QStringList sections(const QString& parent) {
    SectionScope scope(settings(), parent);
    QStringList out;
    for (const QString& g : scope.settings.childGroups())
        out.append(unescapeName(g));
    return out;
}

void useFile(const QString& iniPath) {
    if (store())
        store()->sync();
    if (iniPath.isEmpty())
        store().reset();
    else
        store() = std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
}

QString fileName() {
    return settings().fileName();
}

void sync() {
    settings().sync();
}

} // namespace Registry
