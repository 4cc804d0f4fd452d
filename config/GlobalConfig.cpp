/*
 * Passes the parent to QObject and gives instance() one shared, parentless object.
 */
#include "config/GlobalConfig.h"

GlobalConfig::GlobalConfig(QObject* parent)
    : QObject(parent)
{
}

GlobalConfig* GlobalConfig::instance()
{
    static GlobalConfig* config = new GlobalConfig;
    return config;
}
