// Test fixtures of the scripted server: its users and canned bodies. The
// passwords are known to every test and to the demo mode by design; they
// protect nothing.
import type { DashboardSummary, Health, Meta } from '../../client/access/session-contract';

export interface UserInit {
  readonly email: string;
  readonly password: string;
  readonly name: string;
  readonly roles?: readonly string[];
  readonly id?: string;
}

export const demoUser: UserInit = {
  id: '7d3c9a52-1b4e-4f6a-9c2d-5e8f0a1b2c3d',
  email: 'demo@hallwerk.example',
  password: 'hallwerk-demo',
  name: 'Dana Demo',
  roles: ['office', 'erp.read', 'erp.write'],
};

export const secondUser: UserInit = {
  id: '2b8e4f10-6c3d-4a7e-8b1f-9d0c2e3a4b5c',
  email: 'monteur@hallwerk.example',
  password: 'hallwerk-monteur',
  name: 'Max Monteur',
  roles: ['field'],
};

export const serviceName = 'hallwerk-api';
export const serviceVersion = '0.1.0-test';

export const meta: Meta = {
  service: 'hallwerk-api',
  apiVersion: 'v1',
  customerMode: 'single-customer',
  vorlantContractVersion: '2024-06',
};

export function health(now: string): Health {
  return { status: 'ok', service: serviceName, version: serviceVersion, timestamp: now };
}

export const dashboardSummary: DashboardSummary = {
  overdueInvoices: 3,
  overdueAmount: '4218.40',
  lowStockItems: 2,
  openLeads: 5,
  todaysSchedules: 4,
  vorlantStatus: 'connected',
};
