// Workflows are edited as two texts, one line per state and one per
// transition. Reading makes the first state line the initial state, so
// writing puts the initial state first: an unchanged text saves the very
// workflow that was stored.
import type { Workflow } from '../contract';

export interface WorkflowTexts {
  readonly states: string;
  readonly transitions: string;
}

/** The workflow as the texts that the dialog edits. */
export function writeWorkflow(workflow: Workflow): WorkflowTexts {
  const initial = workflow.states.filter((state) => state.key === workflow.initial);
  const others = workflow.states.filter((state) => state.key !== workflow.initial);
  const states = [...initial, ...others].map(
    (state) => `${state.key} | ${state.label} | ${state.category}`,
  );
  const transitions = workflow.transitions.map((transition) => {
    const head = `${transition.from} > ${transition.to} | ${transition.label}`;
    return transition.requires.length > 0 ? `${head} | ${transition.requires.join(',')}` : head;
  });
  return { states: states.join('\n'), transitions: transitions.join('\n') };
}

/** What the texts read as; keys, categories and requirements are left to the command check. */
export interface WorkflowDraft {
  readonly initial: string;
  readonly states: readonly { key: string; label: string; category: string }[];
  readonly transitions: readonly { from: string; to: string; label: string; requires: string[] }[];
}

function lines(text: string): string[] {
  return text
    .split('\n')
    .map((line) => line.trim())
    .filter((line) => line !== '');
}

const parts = (line: string) => line.split('|').map((part) => part.trim());

/** The workflow the texts describe; null when the states text is unreadable. */
export function readWorkflow(statesText: string, transitionsText: string): WorkflowDraft | null {
  const stateLines = lines(statesText).map(parts);
  if (stateLines.length < 2 || stateLines.some((line) => line.length !== 3)) return null;
  const states = stateLines.map(([key = '', label = '', category = '']) => ({
    key,
    label,
    category,
  }));
  const transitions = lines(transitionsText).map((line) => {
    const [head = '', label = '', requirements = ''] = parts(line);
    const [from = '', to = ''] = head.split('>').map((side) => side.trim());
    const requires =
      requirements === '' ? [] : requirements.split(',').map((requirement) => requirement.trim());
    return { from, to, label, requires };
  });
  return { initial: states[0]?.key ?? '', states, transitions };
}
