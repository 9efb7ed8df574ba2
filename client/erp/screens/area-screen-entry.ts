// The area screen, loaded on demand: the screens' module is its own chunk.
import { lazy } from 'react';

export const ErpAreaScreen = lazy(() =>
  import('./erp-area-screen').then((screens) => ({ default: screens.ErpAreaScreen })),
);
