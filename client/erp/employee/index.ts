// The employee contract: employee orders, the per-person workflow, the
// office's assignments and their calls.
export {
  actionTarget,
  allowedAction,
  assignmentStates,
  employeeContractVersion,
  isAssignableUserPage,
  isEmployeeOrder,
  isEmployeeOrderAnswer,
  isEmployeeOrderPage,
  isEmployeeWorkflow,
  isOfficeAssignmentList,
  isOfficeCommandAnswer,
  isWorkflowActionAnswer,
  isWorkflowActionEcho,
  officeCommandNames,
  workflowActions,
  type AssignableUserPage,
  type Assignment,
  type AssignmentState,
  type EmployeeOrder,
  type EmployeeOrderAnswer,
  type EmployeeOrderPage,
  type EmployeeWorkflow,
  type OfficeAssignmentList,
  type OfficeCommandAnswer,
  type OfficeCommandName,
  type WorkflowAction,
  type WorkflowActionAnswer,
  type WorkflowActionRequest,
} from './employee-contract';
export { employeeCalls, isOfficeCommandEcho, type EmployeeCalls } from './employee-calls';
export {
  buildEmployeeQuery,
  employeeQueryMessage,
  employeeQueryText,
  parseEmployeeQuery,
  type EmployeeQuery,
  type EmployeeQueryInput,
} from './employee-query';
export {
  normalizeOfficeCommand,
  normalizeWorkflowAction,
  officeBodyMessages,
  type OfficeCommand,
} from './office-command';
