// Engine start-up: makes every class-level list and table.
#pragma once

// Starts the platform modules the engine uses and makes the engine's
// class-level lists and tables. Runs once; later calls return at once.
int InitEngineModule();
