// Public entry of the ERP feature.
export * from './contract';
