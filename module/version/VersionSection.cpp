// The module's version resource, put as it is into a section of the module's
// own file (platform::kVersionSection), where the version functions of
// platform/VersionResource.h read it back. The build generates the resource
// (evalon-version-blob) and gives its path as EVALON_VERSION_BLOB; this
// object is linked into the module only.
#ifndef EVALON_VERSION_BLOB
#error "EVALON_VERSION_BLOB: the path of the generated version resource"
#endif

asm(".pushsection .rsrc_version, \"a\"\n"
    ".balign 4\n"
    ".incbin \"" EVALON_VERSION_BLOB "\"\n"
    ".popsection\n");
