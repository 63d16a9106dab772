#pragma once

#include <memory>
#include <string>

#include "platform/Registry.h"

// The XML form of the registry store: a <registry> element holding one
// <key name="..."> per root key, keys holding keys and
// <value name="..." type="string">data</value> elements. Names and data that
// XML cannot carry (control bytes, bytes that are no UTF-8) are written as
// hexadecimal in name-hex and data-hex attributes instead.
std::string RegistryToXml(const TRegistryKeyNode& roots);
// Throws ERegistryException on text that is no such document.
std::unique_ptr<TRegistryKeyNode> RegistryFromXml(const std::string& xml);
