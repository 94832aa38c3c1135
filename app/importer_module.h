// Start-up of the importer: the engine first, then the importer's own lists.
#pragma once

// Starts the engine module and makes the importer's list of imported meshes.
// Runs once; later calls return at once.
int InitImporterModule();
