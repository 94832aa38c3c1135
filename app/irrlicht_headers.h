// Irrlicht's headers, as every importer file includes them.
//
// Irrlicht 1.8's irrXML.h names its constructors with template-ids, which
// C++20 no longer parses. The importer reads no XML, and the file-system and
// scene-manager headers only need the XML reader template declared, so the
// XML header is kept out and that one declaration given instead.
#pragma once

#ifndef __IRR_XML_H_INCLUDED__
#define __IRR_XML_H_INCLUDED__
#include <irrTypes.h>
namespace irr {
namespace io {
template <class char_type, class super_class>
class IIrrXMLReader;
}  // namespace io
}  // namespace irr
#endif

#include <irrlicht.h>
