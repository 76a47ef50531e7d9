#pragma once
// The character catalogue's and the daily gift's seams (rewards/catalog_seams.h), answered by
// the game manager.
void InstallCatalogSeams();
void UninstallCatalogSeams();
